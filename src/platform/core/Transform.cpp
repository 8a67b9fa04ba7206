#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace curbside {

namespace {
Vec3 scaled(Vec3 a, Vec3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}
Vec3 divided(Vec3 a, Vec3 s) {
    return {s.x != 0 ? a.x / s.x : 0, s.y != 0 ? a.y / s.y : 0, s.z != 0 ? a.z / s.z : 0};
}
}  // namespace

const Transform* Transform::parentTransform() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::markDirty() {
    // A refresh always refreshes the parents first, so a stale transform never has a fresh
    // one below it: the walk may stop at the first one already marked.
    if (dirty_) return;
    dirty_ = true;
    for (GameObject* child : owner_.children())
        child->transform().markDirty();
}

void Transform::refresh() const {
    const Transform* p = parentTransform();
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (!p) {
        world_ = {localPosition_, localRotation_, localScale_, local};
    } else {
        const World& up = p->world();
        // The same sums in the same order as when every read walked the chain, so that poses
        // come out bit for bit as they always did (physics and recorded runs depend on it).
        Vec3 s = localScale_;
        for (auto* a = owner_.parent(); a; a = a->parent())
            s = scaled(s, a->transform().localScale());
        world_.position = up.position + up.rotation * scaled(localPosition_, up.lossyScale);
        world_.rotation = up.rotation * localRotation_;
        world_.lossyScale = s;
        world_.matrix = up.matrix * local;
    }
    dirty_ = false;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    const World& w = world();
    return w.position + w.rotation * scaled(local, w.lossyScale);
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentTransform();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const World& up = p->world();
    setLocalPosition(divided(up.rotation.inverse() * (world - up.position), up.lossyScale));
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentTransform();
    setLocalRotation(p ? p->rotation().inverse() * world : world);
}

}  // namespace curbside
