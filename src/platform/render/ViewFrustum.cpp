#include "platform/render/ViewFrustum.h"

#include <cmath>
#include <initializer_list>

namespace curbside {

// Each plane is the last row of the clip matrix plus or minus one of the others: a point is
// inside when -w <= x, y, z <= w in clip space.
ViewFrustum::ViewFrustum(const Mat4& vp) {
    int i = 0;
    for (int row = 0; row < 3; ++row)
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n{vp.at(3, 0) + sign * vp.at(row, 0), vp.at(3, 1) + sign * vp.at(row, 1),
                   vp.at(3, 2) + sign * vp.at(row, 2)};
            float d = vp.at(3, 3) + sign * vp.at(row, 3);
            float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (len > 0) {
                n = n * (1.0f / len);
                d /= len;
            }
            planes_[i++] = {n, d};
        }
}

bool ViewFrustum::mayShow(Vec3 c, float radius) const {
    for (const Plane& p : planes_)
        if (p.normal.x * c.x + p.normal.y * c.y + p.normal.z * c.z + p.offset < -radius)
            return false;
    return true;
}

}  // namespace curbside
