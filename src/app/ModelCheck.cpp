/*
 * Walks trees of built objects and compares each object's solid box collider with the box round
 * the models it carries, adding one fault line per collider that is off. check() starts
 * checkColliders() at each root, and that visits every object below. For an object with a solid
 * box it calls gather(), a second walk that grows one box in that object's own frame from the part
 * boxes partBox() reads. Models come through the Content held by reference, which has to outlive
 * the checker.
 */
#include "app/ModelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/content/Content.h"
#include "platform/content/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

namespace {

// The first box that is not a trigger decides; null when the object has triggers alone or no box.
const BoxCollider* solidBox(const GameObject& object) {
    for (const BoxCollider* box : object.getComponents<BoxCollider>())
        if (!box->isTrigger) return box;
    return nullptr;
}

std::string metres(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f m", double(v));
    return text;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

// An untouched box has lo above hi, so the first point sets both corners and later ones can only
// widen it.
void ModelCheck::Box::add(Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

ModelCheck::ModelCheck(Content& content) : content_(content) {}

std::optional<ModelCheck::Box> ModelCheck::partBox(const std::string& mesh) {
    std::string error;
    std::optional<ModelLoader::Name> name = ModelLoader::parseName(mesh, error);
    if (!name) return std::nullopt;
    auto model = content_.model(name->file, error);
    if (!model) return std::nullopt;
    std::optional<Mesh> part = ModelLoader::part(*model, name->part, error);
    if (!part) return std::nullopt;
    Box box;
    for (const Mesh::Vertex& v : part->vertices)
        box.add(v.position);
    return box;
}

void ModelCheck::check(const std::string& file, const std::vector<GameObject*>& roots,
                       std::vector<std::string>& faults) {
    for (const GameObject* root : roots)
        checkColliders(file, *root, root->name(), faults);
}

// `top` is true for the holder alone: its own solid box would otherwise end the walk before it
// began.
void ModelCheck::gather(const GameObject& object, const Mat4& toHolder, bool top, Box& box,
                        bool& complete) {
    if (!top && solidBox(object)) return;  // a body of its own, checked on its own
    for (const MeshRenderer* r : object.getComponents<MeshRenderer>()) {
        if (!ModelLoader::isModelName(r->mesh)) continue;
        std::optional<Box> part = partBox(r->mesh);
        if (!part) {
            // The walk goes on, but checkColliders() then drops the result, since a box that lacks
            // a part would report sides that are not wrong.
            complete = false;
            continue;
        }
        // The three bits of `corner` pick hi or lo on x, y and z: 5 is binary 101 and gives hi.x,
        // lo.y, hi.z. All eight corners are carried over because after a rotation the outermost
        // points need not come from lo and hi.
        for (int corner = 0; corner < 8; ++corner)
            box.add(toHolder.transformPoint({corner & 1 ? part->hi.x : part->lo.x,
                                             corner & 2 ? part->hi.y : part->lo.y,
                                             corner & 4 ? part->hi.z : part->lo.z}));
    }
    for (const GameObject* child : object.children()) {
        // The child's matrix stands on the right, so a point goes from child to parent first and
        // then on to the holder. The holder itself starts at identity: its own position and scale
        // stay out, as they do in the collider's centre and size.
        const Transform& t = child->transform();
        gather(*child, toHolder * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale()),
               false, box, complete);
    }
}

void ModelCheck::checkColliders(const std::string& file, const GameObject& object,
                                const std::string& path, std::vector<std::string>& faults) {
    if (const BoxCollider* collider = solidBox(object)) {
        Box model;
        bool complete = true;
        gather(object, Mat4::identity(), true, model, complete);
        if (complete && !model.empty()) {
            // The absolute value keeps lo below hi for a collider with a negative size.
            Vec3 half{std::fabs(collider->size.x) * 0.5f, std::fabs(collider->size.y) * 0.5f,
                      std::fabs(collider->size.z) * 0.5f};
            Vec3 lo = collider->center - half, hi = collider->center + half;
            struct Side {
                const char* name;
                float collider, model;
            };
            const Side sides[] = {{"left", lo.x, model.lo.x},
                                  {"right", hi.x, model.hi.x},
                                  {"rear", lo.z, model.lo.z},
                                  {"front", hi.z, model.hi.z},
                                  {"top", hi.y, model.hi.y}};
            std::string off;
            // A collider side at 0.90 and a model side at 1.05 differ by 0.15, more than 0.1, and
            // give "right 0.90 m, the model's 1.05 m".
            for (const Side& s : sides)
                if (std::fabs(s.collider - s.model) > kTolerance)
                    off += std::string(off.empty() ? "" : ", ") + s.name + " " +
                           metres(s.collider) + ", the model's " + metres(s.model);
            if (!off.empty())
                faults.push_back(content_.displayPath(file) + ": object " + quoted(path) +
                                 ": component \"BoxCollider\": does not fit the model it "
                                 "carries (to within " +
                                 metres(kTolerance) + "): " + off);
        }
    }
    // Children are visited whether or not this object has a solid box, so a nested body that
    // gather() passed over gets its own check here.
    for (const GameObject* child : object.children())
        checkColliders(file, *child, path + "/" + child->name(), faults);
}

}  // namespace curbside
