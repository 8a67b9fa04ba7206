#pragma once

#include "platform/base/Math.h"

namespace curbside {

class GameObject;

/// Position, rotation and scale of a game object, relative to its parent. The world values are
/// worked out through the parent chain once and kept until something changes: a setter here,
/// on a parent above, or a re-parenting marks this transform and everything below it stale,
/// and the next read refreshes it (parents first). Physics moves a few bodies per step while
/// the renderer and the game read hundreds of poses per frame, so reads are what must be cheap.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        markDirty();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q;
        markDirty();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        markDirty();
    }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    /// A point given in this object's local space, in world space: the world position plus the
    /// point turned by the world rotation and stretched by the scales of the whole chain (the
    /// axis-by-axis product, as if no parent were rotated).
    Vec3 transformPoint(Vec3 local) const;

    /// Local space to world space as the renderer draws it: the parents' matrices times this
    /// object's translation * rotation * scale. Under a rotated parent with an uneven scale this
    /// is the true (sheared) product, which transformPoint approximates.
    const Mat4& localToWorld() const { return world().matrix; }

    /// Marks this transform and everything below it for a refresh at the next read. The
    /// setters and re-parenting call it; a transform already marked has its subtree marked too,
    /// so repeated moves between two reads stop at once.
    void markDirty();

    GameObject& gameObject() const { return owner_; }

  private:
    struct World {
        Vec3 position;
        Quat rotation;
        Vec3 lossyScale = Vec3::one();  ///< the chain's scales, multiplied axis by axis
        Mat4 matrix;
    };
    const World& world() const {
        if (dirty_) refresh();
        return world_;
    }
    void refresh() const;
    const Transform* parentTransform() const;

    GameObject& owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    mutable World world_;
    mutable bool dirty_ = true;
};

}  // namespace curbside
