#pragma once

#include "platform/base/Math.h"

namespace curbside {

/// The six planes of a camera's view, taken from its projection * view matrix, for throwing
/// away meshes that cannot show before they cost a draw. A sphere test: it keeps a few meshes
/// just outside a corner of the view, never drops one that shows.
class ViewFrustum {
  public:
    explicit ViewFrustum(const Mat4& viewProjection);

    /// Whether a sphere (world space, metres) may show: false only when it lies wholly outside
    /// one of the planes.
    bool mayShow(Vec3 centre, float radius) const;

  private:
    struct Plane {
        Vec3 normal;  ///< unit length, pointing into the view
        float offset = 0;
    };
    Plane planes_[6];
};

}  // namespace curbside
