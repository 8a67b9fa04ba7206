#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Material.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BuiltInMeshes.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawnPose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLoader.h"
#include "platform/render/ViewFrustum.h"

namespace curbside {

namespace {

// The look of every scene: a clear afternoon.
constexpr Color kSky{0.56f, 0.72f, 0.88f, 1};      // sRGB
constexpr Color kSun{1.7f, 1.6f, 1.45f, 1};        // linear
constexpr Color kAmbient{0.34f, 0.40f, 0.52f, 1};  // linear, from the sky above
constexpr float kFogDensity = 0.0035f;             // per metre: 70% clear at 170 m

Mat4 worldMatrix(const GameObject& o) {
    const Transform& t = o.transform();
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return o.parent() ? worldMatrix(*o.parent()) * local : local;
}

// The body that moves the object: its own or its nearest ancestor's.
Rigidbody* bodyOver(const GameObject& o) {
    for (const GameObject* at = &o; at; at = at->parent())
        if (auto* body = at->getComponent<Rigidbody>()) return body;
    return nullptr;
}

float toLinear(float c) {
    return std::pow(c, 2.2f);
}

}  // namespace

SceneRenderer::SceneRenderer(std::filesystem::path contentDir, std::string fontFile)
    : contentDir_(contentDir), interface_(device_, std::move(contentDir), std::move(fontFile)) {}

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

const SceneRenderer::MeshKind& SceneRenderer::meshFor(const std::string& kind) {
    if (auto it = meshIds_.find(kind); it != meshIds_.end()) return it->second;
    if (ModelLoader::isModelName(kind)) {
        // Every part of a model goes up the first time one of them is drawn: one file read.
        // A file or part the content check would refuse is drawn as a box.
        std::string error;
        for (auto& [name, part] : ModelLoader::meshesOf(contentDir_, kind, error))
            if (!meshIds_.count(name))
                meshIds_[name] = {device_.upload(part), MeshBounds::of(part)};
        if (auto it = meshIds_.find(kind); it != meshIds_.end()) return it->second;
    }
    Mesh mesh = BuiltInMeshes::make(kind);
    return meshIds_[kind] = {device_.upload(mesh), MeshBounds::of(mesh)};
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
    light.sunDirection = normalized({-0.35f, 0.8f, -0.5f});
    light.sunColor = kSun;
    light.skyColor = kSky;
    light.ambient = kAmbient;
    light.fogDensity = kFogDensity;
    meshesDrawn_ = 0;
    drawn_.clear();

    // Sky: the clear colour, which the fog fades to.
    device_.beginFrame(width, height, light);

    // Opaque, then see-through meshes, from the main camera.
    if (Camera* cam = mainCamera(); cam && height > 0) {
        const Transform& t = cam->transform();
        Vec3 eye = t.position();
        Mat4 view = Mat4::view(eye, t.rotation());
        Mat4 projection = Mat4::perspective(cam->fieldOfView, float(width) / float(height),
                                            cam->nearClip, cam->farClip);
        Mat4 viewProjection = projection * view;
        ViewFrustum frustum(viewProjection);
        float fraction = engine.fixedStepFraction();
        device_.beginOpaque(viewProjection, eye);
        drawMeshes(false, frustum, fraction);
        device_.beginTransparent();
        drawMeshes(true, frustum, fraction);
    }

    // Interface: canvas elements in hierarchy order, then the immediate-mode labels.
    device_.beginInterface();
    interface_.draw(canvas_, engine.gui(), width, height, drawn_);
    device_.endFrame();
}

bool SceneRenderer::drew(const GameObject& object) const {
    return std::find(drawn_.begin(), drawn_.end(), &object) != drawn_.end();
}

void SceneRenderer::flushOverlay() {
    device_.beginInterface();
    interface_.flushOverlay();
    device_.endFrame();
}

void SceneRenderer::drawMeshes(bool transparent, const ViewFrustum& view, float stepFraction) {
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        MeshRenderer* r = meshes_[i];
        const Material* m = r->currentMaterial();
        bool seeThrough = m && m->color().a < 1;
        if (seeThrough != transparent) continue;
        Mat4 world = worldMatrix(r->gameObject());
        // A part of a moving body is drawn where the body is drawn between two physics steps.
        if (Rigidbody* body = bodies_[i].get(); body && body->isActiveAndEnabled()) {
            Rigidbody::Pose drawn = body->drawnPose(stepFraction);
            const Transform& t = body->transform();
            world = DrawnPose::follow(world, t.position(), t.rotation(), drawn.position,
                                      drawn.rotation);
        }
        const MeshKind& kind = meshFor(r->mesh);
        MeshBounds bounds = kind.bounds.transformed(world);
        if (!view.mayShow(bounds.centre, bounds.radius)) continue;
        device_.drawMesh(kind.id, world, surfaceOf(m));
        ++meshesDrawn_;
        drawn_.push_back(&r->gameObject());
    }
}

}  // namespace curbside
