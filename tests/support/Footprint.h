#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/base/Math.h"

namespace curbside::test {

/// A footprint on the ground: four corners (x and z used) in order round it.
using Footprint = std::array<Vec3, 4>;

/// Whether two convex footprints overlap (separating axes of both): a car's box against a
/// building's, a swept lane against a parked car.
inline bool overlap(const Footprint& p, const Footprint& q) {
    for (const Footprint* poly : {&p, &q})
        for (std::size_t i = 0; i < 4; ++i) {
            Vec3 edge = (*poly)[(i + 1) % 4] - (*poly)[i];
            Vec3 axis{edge.z, 0, -edge.x};
            float pMin = 1e9f, pMax = -1e9f, qMin = 1e9f, qMax = -1e9f;
            for (const Vec3& v : p) {
                pMin = std::min(pMin, dot(v, axis));
                pMax = std::max(pMax, dot(v, axis));
            }
            for (const Vec3& v : q) {
                qMin = std::min(qMin, dot(v, axis));
                qMax = std::max(qMax, dot(v, axis));
            }
            if (pMax <= qMin || qMax <= pMin) return false;
        }
    return true;
}

}  // namespace curbside::test
