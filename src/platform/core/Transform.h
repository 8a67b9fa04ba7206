#pragma once

#include "platform/base/Math.h"

namespace curbside {

class GameObject;

/// Position, rotation and scale of a game object, relative to its parent. World values are
/// derived through the parent chain on demand (hierarchies here are shallow).
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    /// A point given in this object's local space, in world space.
    Vec3 transformPoint(Vec3 local) const;

    GameObject& gameObject() const { return owner_; }

  private:
    const Transform* parentTransform() const;

    GameObject& owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
};

}  // namespace curbside
