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
Vec3 lossyScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (auto* p = t.gameObject().parent(); p; p = p->parent())
        s = scaled(s, p->transform().localScale());
    return s;
}
}  // namespace

const Transform* Transform::parentTransform() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parentTransform();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scaled(local, lossyScale(*this));
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentTransform();
    if (!p) {
        localPosition_ = world;
        return;
    }
    localPosition_ = divided(p->rotation().inverse() * (world - p->position()), lossyScale(*p));
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentTransform();
    localRotation_ = p ? p->rotation().inverse() * world : world;
}

}  // namespace curbside
