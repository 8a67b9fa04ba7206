// The mesh renderers', mesh batches' and cameras' side of RenderTracking: they report to whatever
// renderer the engine has, if it listens (none headless).

#include "platform/render/RenderTracking.h"

#include "platform/core/Engine.h"
#include "platform/core/RenderWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBatch.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

namespace {
RenderTracking* tracking(const Component& c) {
    return dynamic_cast<RenderTracking*>(c.engine().renderWorld());
}
}  // namespace

void MeshRenderer::onEnable() {
    if (auto* t = tracking(*this)) t->meshEnabled(*this);
}

void MeshRenderer::onDisable() {
    if (auto* t = tracking(*this)) t->meshDisabled(*this);
}

void MeshBatch::onEnable() {
    if (auto* t = tracking(*this)) t->batchEnabled(*this);
}

void MeshBatch::onDisable() {
    if (auto* t = tracking(*this)) t->batchDisabled(*this);
}

void Camera::onEnable() {
    if (auto* t = tracking(*this)) t->cameraEnabled(*this);
}

void Camera::onDisable() {
    if (auto* t = tracking(*this)) t->cameraDisabled(*this);
}

}  // namespace curbside
