#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Content.h"
#include "platform/content/Material.h"
#include "platform/content/ModelLoader.h"
#include "platform/content/Picture.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BuiltInMeshes.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawnPose.h"
#include "platform/render/MeshBatch.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ViewFrustum.h"

namespace curbside {

namespace {

// The look of every scene: a clear afternoon.
constexpr Color kSky{0.56f, 0.72f, 0.88f, 1};      // sRGB
constexpr Color kSun{1.7f, 1.6f, 1.45f, 1};        // linear
constexpr Color kAmbient{0.34f, 0.40f, 0.52f, 1};  // linear, from the sky above
constexpr float kFogDensity = 0.0035f;             // per metre: 70% clear at 170 m
// Shadows reach this far from the camera (metres) and fade out over the last fifth: beyond
// it a car's shadow is a small patch in the haze, and the shorter the reach, the finer the
// map's texels (about 11 cm on the street with a 1024-texel map).
constexpr float kShadowDistance = 50;
constexpr float kShadowFade = 0.8f;
// A mesh no thicker than this (metres) lies flat and throws no shadow: paint on a road.
constexpr float kFlat = 0.005f;
constexpr float kFarAway = 1e30f;

// The body that moves the object: its own or its nearest ancestor's.
Rigidbody* bodyOver(const GameObject& o) {
    for (const GameObject* at = &o; at; at = at->parent())
        if (auto* body = at->getComponent<Rigidbody>()) return body;
    return nullptr;
}

float toLinear(float c) {
    return std::pow(c, 2.2f);
}

// Towards the sun: high in the south-west of the scenes' north (+z), behind a car that drives
// north, so that its shadow falls ahead of it and to the right.
Vec3 sunDirection() {
    return normalized({-0.35f, 0.8f, -0.5f});
}

// The vertical field of view a camera gets in a window of that aspect. Scenes are framed for
// 16:9: a wider window sees more at the sides; a narrower (tall) one keeps the 16:9 width in
// view and sees more above and below, so the showroom car is not cut at the sides.
float fieldOfViewFor(float designedDegrees, float aspect) {
    constexpr float kDesigned = 16.0f / 9.0f;
    if (aspect >= kDesigned || aspect <= 0) return designedDegrees;
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    float halfTan = std::tan(designedDegrees * 0.5f * kRadians) * kDesigned / aspect;
    return std::min(2.0f * std::atan(halfTan) / kRadians, 150.0f);
}

}  // namespace

SceneRenderer::SceneRenderer(std::string fontFile)
    : interface_(device_, std::move(fontFile)),
      shadowFit_(sunDirection(), GlDevice::kShadowMapSize) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(std::string& error) {
    return device_.init(error) && interface_.init(error);
}

void SceneRenderer::meshEnabled(MeshRenderer& mesh) {
    if (std::find(meshes_.begin(), meshes_.end(), &mesh) != meshes_.end()) return;
    meshes_.push_back(&mesh);
    bodies_.emplace_back(bodyOver(mesh.gameObject()));
}

void SceneRenderer::meshDisabled(MeshRenderer& mesh) {
    auto it = std::find(meshes_.begin(), meshes_.end(), &mesh);
    if (it == meshes_.end()) return;
    bodies_.erase(bodies_.begin() + (it - meshes_.begin()));
    meshes_.erase(it);
}

void SceneRenderer::batchEnabled(MeshBatch& batch) {
    if (std::find(batches_.begin(), batches_.end(), &batch) == batches_.end())
        batches_.push_back(&batch);
}

void SceneRenderer::batchDisabled(MeshBatch& batch) {
    std::erase(batches_, &batch);
}

void SceneRenderer::cameraEnabled(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void SceneRenderer::cameraDisabled(Camera& camera) {
    std::erase(cameras_, &camera);
}

Camera* SceneRenderer::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

const SceneRenderer::MeshKind& SceneRenderer::meshFor(const std::string& kind,
                                                      const Content& content) {
    if (auto it = meshIds_.find(kind); it != meshIds_.end()) return it->second;
    if (ModelLoader::isModelName(kind)) {
        // Every part of a model goes up the first time one of them is drawn. The mesh
        // field's check had the content decode the file and refused a broken one.
        std::string error;
        if (auto name = ModelLoader::parseName(kind, error))
            if (auto model = content.loadedModel(name->file))
                for (auto& [part, mesh] : ModelLoader::meshesOf(*model, name->file))
                    if (!meshIds_.count(part)) meshIds_[part] = upload(mesh);
        if (auto it = meshIds_.find(kind); it != meshIds_.end()) return it->second;
    }
    return meshIds_[kind] = upload(BuiltInMeshes::make(kind));
}

SceneRenderer::MeshKind SceneRenderer::upload(const Mesh& mesh) {
    MeshBounds bounds = MeshBounds::of(mesh);
    return {device_.upload(mesh), bounds, bounds.half.y > kFlat};
}

TextureHandle SceneRenderer::textureOf(const Material* m) {
    if (!m || !m->texturePicture()) return GlDevice::kNoTexture;
    if (auto it = textureIds_.find(m->texture()); it != textureIds_.end()) return it->second;
    const Picture& p = *m->texturePicture();
    return textureIds_[m->texture()] =
               device_.createMaterialTexture(p.width, p.height, p.rgba.data());
}

GlDevice::Surface SceneRenderer::surfaceOf(const Material* m) {
    GlDevice::Surface s;
    if (!m) return s;
    s.baseColor = m->color();
    s.metallic = m->getFloat("_Metallic");
    if (m->hasFloat("_Smoothness")) s.smoothness = m->getFloat("_Smoothness");
    if (m->hasColor("_EmissionColor")) {
        Color e = m->getColor("_EmissionColor");
        // A light switched by the game (brake lights) carries its strength; a lamp without
        // one glows at full strength.
        float k = m->hasFloat("_Intensity") ? m->getFloat("_Intensity") : 1.0f;
        s.emission = {toLinear(e.r) * k, toLinear(e.g) * k, toLinear(e.b) * k, 1};
    }
    return s;
}

void SceneRenderer::drawFrame(Engine& engine, int width, int height) {
    GlDevice::Lighting light;
    light.sunDirection = sunDirection();
    light.sunColor = kSun;
    light.skyColor = kSky;
    light.ambient = kAmbient;
    // A nearer far clip thickens the haze as much, so that the scene still fades into the sky
    // where it ends.
    const float distance = std::clamp(graphics_.drawDistance, 0.25f, 1.0f);
    light.fogDensity = kFogDensity / distance;
    meshesDrawn_ = 0;
    drawn_.clear();
    device_.beginFrame(width, height, light);

    // The meshes from the main camera: first the sun's view of the casters into the shadow
    // map, then the screen's opaque and see-through passes, which read the finished map.
    Camera* cam = height > 0 ? mainCamera() : nullptr;
    Mat4 viewProjection;
    Vec3 eye;
    bool shadows = false;
    if (cam) {
        const Transform& t = cam->transform();
        eye = t.position();
        float aspect = float(width) / float(height);
        viewProjection = Mat4::perspective(fieldOfViewFor(cam->fieldOfView, aspect), aspect,
                                           cam->nearClip, cam->farClip * distance) *
                         Mat4::view(eye, t.rotation());
        shadows = prepareMeshes(*cam, ViewFrustum(viewProjection), aspect,
                                engine.fixedStepFraction(), engine.content()) &&
                  graphics_.shadows;
        if (shadows) {
            device_.beginShadows(shadowFit_.worldToClip(), shadowFit_.texels());
            drawRuns(casters_, int(opaque_.size() + seeThrough_.size()),
                     [&](MeshHandle mesh, int first, int count, TextureHandle) {
                         device_.drawShadowCasters(mesh, first, count);
                     });
            device_.endShadows();
        }
    }
    // Sky: the clear colour, which the fog fades to.
    device_.beginScreen();
    if (cam) {
        auto draw = [&](MeshHandle mesh, int first, int count, TextureHandle texture) {
            device_.drawInstances(mesh, first, count, texture);
        };
        device_.beginOpaque(viewProjection, eye, shadows ? &shadowView_ : nullptr);
        drawRuns(opaque_, 0, draw);
        device_.beginTransparent();
        drawRuns(seeThrough_, int(opaque_.size()), draw);
    }

    // Interface: canvas elements in hierarchy order, then the immediate-mode labels.
    device_.beginInterface();
    interface_.draw(canvas_, engine.gui(), width, height, drawn_);
    device_.endFrame();
}

bool SceneRenderer::drew(const GameObject& object) const {
    return std::find(drawn_.begin(), drawn_.end(), &object) != drawn_.end();
}

void SceneRenderer::overlayPicture(const Sprite& sprite, float x, float y, float w, float h,
                                   Color c, float scale) {
    device_.beginInterface();
    interface_.overlayPicture(sprite, x, y, w, h, scale, c);
    device_.endFrame();
}

void SceneRenderer::flushOverlay() {
    device_.beginInterface();
    interface_.flushOverlay();
    device_.endFrame();
}

bool SceneRenderer::prepareMeshes(const Camera& camera, const ViewFrustum& view, float aspect,
                                  float stepFraction, const Content& content) {
    std::size_t copies = 0;
    for (const MeshBatch* b : batches_)
        copies += std::size_t(b->shownCount());
    items_.resize(meshes_.size() + copies);
    std::fill(nearest_.begin(), nearest_.end(), kFarAway);
    opaque_.clear();
    seeThrough_.clear();
    casters_.clear();
    instances_.clear();
    const Transform& eyeAt = camera.transform();
    Gather g;
    g.eye = eyeAt.position();
    g.facing = eyeAt.rotation();
    g.reach = std::min(camera.farClip, kShadowDistance);
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        MeshRenderer* r = meshes_[i];
        Item& it = items_[i];
        const Material* m = r->currentMaterial();
        it.seeThrough = m && m->color().a < 1;
        it.world = r->transform().localToWorld();
        // A part of a moving body is drawn where the body is drawn between two physics steps.
        if (Rigidbody* body = bodies_[i].get(); body && body->isActiveAndEnabled()) {
            Rigidbody::Pose drawn = body->drawnPose(stepFraction);
            const Transform& t = body->transform();
            it.world = DrawnPose::follow(it.world, t.position(), t.rotation(), drawn.position,
                                         drawn.rotation);
        }
        it.kind = &meshFor(r->mesh, content);
        it.casts = it.kind->casts && r->castShadows;
        if (r->minDistance > 0 || r->maxDistance > 0) {
            const float* m = it.world.m;  // column-major: the position is the last column
            float d = (Vec3{m[12], m[13], m[14]} - g.eye).length();
            if (d < r->minDistance || (r->maxDistance > 0 && d >= r->maxDistance)) {
                it.shown = false;
                it.casts = false;
                continue;
            }
        }
        it.bounds = it.kind->bounds.transformed(it.world);
        it.shown = view.mayShow(it.bounds.centre, it.bounds.radius);
        if (!it.shown) continue;
        it.surface = surfaceOf(m);
        it.texture = textureOf(m);
        ++meshesDrawn_;
        drawn_.push_back(&r->gameObject());
        place(int(i), g);
    }
    items_.resize(gatherBatches(meshes_.size(), view, g, content));
    Vec3 eye = g.eye;
    float reach = g.reach;
    float lowest = g.lowest, highest = g.highest;
    // One run per kind, nearest first; planes last: they lie under everything else.
    auto runOf = [&](int i) {
        const MeshKind& k = *items_[std::size_t(i)].kind;
        return k.casts ? k.mesh.id : k.mesh.id + (1u << 20);
    };
    auto reachOf = [&](int i) {
        const MeshKind& k = *items_[std::size_t(i)].kind;
        return k.casts ? nearest_[k.mesh.id] : kFarAway;
    };
    auto pictureOf = [&](int i) { return items_[std::size_t(i)].texture; };
    std::sort(opaque_.begin(), opaque_.end(), [&](int a, int b) {
        if (reachOf(a) != reachOf(b)) return reachOf(a) < reachOf(b);
        if (runOf(a) != runOf(b)) return runOf(a) < runOf(b);
        if (pictureOf(a) != pictureOf(b)) return pictureOf(a) < pictureOf(b);
        return items_[std::size_t(a)].order < items_[std::size_t(b)].order;
    });
    // See-through: what lies flat (skid marks on the road) first, a run per kind, under
    // everything else see-through; the rest far to near, each blended over what is behind it.
    auto lies = [&](int i) { return !items_[std::size_t(i)].kind->casts; };
    std::sort(seeThrough_.begin(), seeThrough_.end(), [&](int a, int b) {
        if (lies(a) != lies(b)) return lies(a);
        if (lies(a) && runOf(a) != runOf(b)) return runOf(a) < runOf(b);
        if (lies(a) && pictureOf(a) != pictureOf(b)) return pictureOf(a) < pictureOf(b);
        return items_[std::size_t(a)].order < items_[std::size_t(b)].order;
    });

    // The shadow map: fitted to the view near the camera, drawn with the opaque casters that
    // may shade it, seen or not (a house behind the camera shades the road ahead).
    ShadowFit::View v{eye, eyeAt.rotation(), camera.fieldOfView, aspect, camera.nearClip};
    shadowFit_.begin(v, reach, lowest, highest);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.casts && !it.seeThrough && shadowFit_.mayShadow(it.bounds.centre, it.bounds.radius))
            casters_.push_back(int(i));
    }
    bool shadows = shadowFit_.end();
    if (!shadows) casters_.clear();
    std::sort(casters_.begin(), casters_.end(), [&](int a, int b) { return runOf(a) < runOf(b); });
    shadowView_.worldToMap = shadowFit_.worldToMap();
    shadowView_.normalOffset = std::max(shadowFit_.texelX(), shadowFit_.texelY());
    shadowView_.limit = (float(shadowFit_.texels()) + 0.5f) / float(GlDevice::kShadowMapSize);
    shadowView_.fadeStart = reach * kShadowFade;
    shadowView_.fadeEnd = reach;

    for (const auto* list : {&opaque_, &seeThrough_, &casters_})
        for (int i : *list) {
            const Item& it = items_[std::size_t(i)];
            instances_.push_back(GlDevice::Instance::of(it.world, it.surface));
        }
    device_.setInstances(instances_);
    return shadows;
}

void SceneRenderer::place(int index, Gather& g) {
    Item& it = items_[std::size_t(index)];
    float distance = (it.bounds.centre - g.eye).length();
    if (it.seeThrough) {
        it.order = -distance;  // far to near, each blended over what is behind it
        seeThrough_.push_back(index);
        return;
    }
    // Near to far, so that the depth test spares the pixels hidden behind; flat planes
    // from the highest down (a road before the ground it lies on), for the same reason.
    float low = 0, high = 0;
    it.kind->bounds.heights(it.world, low, high);
    it.order = it.kind->casts ? distance : -high;
    opaque_.push_back(index);
    // A kind's run goes where its nearest copy is: the town's chunk round the camera
    // first, the far side of the town last.
    std::size_t k = it.kind->mesh.id;
    if (k >= nearest_.size()) nearest_.resize(k + 1, kFarAway);
    nearest_[k] = std::min(nearest_[k], std::max(0.0f, distance - it.bounds.radius));
    if (distance - it.bounds.radius < g.reach) {
        g.lowest = std::min(g.lowest, low);
        g.highest = std::max(g.highest, high);
    }
}

std::size_t SceneRenderer::gatherBatches(std::size_t first, const ViewFrustum& view, Gather& g,
                                         const Content& content) {
    std::size_t n = first;
    for (MeshBatch* b : batches_) {
        const Material* m = b->material.get();
        const MeshKind& kind = meshFor(b->mesh, content);
        const GlDevice::Surface surface = surfaceOf(m);
        const TextureHandle texture = textureOf(m);
        bool any = false;
        for (const MeshBatch::Copy& c : b->copies()) {
            if (!c.shown) continue;
            Item& it = items_[n];
            it.kind = &kind;
            it.world = c.world;
            if (b->faceCamera) {
                const float* w = c.world.m;
                Vec3 size{Vec3{w[0], w[1], w[2]}.length(), Vec3{w[4], w[5], w[6]}.length(),
                          Vec3{w[8], w[9], w[10]}.length()};
                it.world = Mat4::trs({w[12], w[13], w[14]}, g.facing, size);
            }
            it.surface = surface;
            Color& base = it.surface.baseColor;
            base = {base.r * c.tint.r, base.g * c.tint.g, base.b * c.tint.b, base.a * c.tint.a};
            Color& glow = it.surface.emission;
            glow = {glow.r * c.tint.r, glow.g * c.tint.g, glow.b * c.tint.b, glow.a};
            it.texture = texture;
            it.seeThrough = base.a < 1;
            it.casts = kind.casts && b->castShadows;
            it.bounds = kind.bounds.transformed(it.world);
            it.shown = view.mayShow(it.bounds.centre, it.bounds.radius);
            ++n;
            if (!it.shown) continue;
            ++meshesDrawn_;
            any = true;
            place(int(n - 1), g);
        }
        if (any) drawn_.push_back(&b->gameObject());
    }
    return n;
}

template <class Draw>
void SceneRenderer::drawRuns(const std::vector<int>& order, int first, Draw draw) {
    for (std::size_t i = 0; i < order.size();) {
        const Item& head = items_[std::size_t(order[i])];
        std::size_t end = i + 1;
        while (end < order.size() && items_[std::size_t(order[end])].kind == head.kind &&
               items_[std::size_t(order[end])].texture == head.texture)
            ++end;
        draw(head.kind->mesh, first + int(i), int(end - i), head.texture);
        i = end;
    }
}

}  // namespace curbside
