/*
 * Fits a box round a mesh's vertices in its own space and a sphere round that box, then places
 * them with a world matrix. `transformed` grows the sphere by the longest matrix column but hands
 * `half` on unscaled, so `heights` needs the mesh-space bounds and applies the scale itself.
 */
#include "platform/render/MeshBounds.h"

#include <algorithm>
#include <cmath>

namespace curbside {

MeshBounds MeshBounds::of(const Mesh& mesh) {
    if (mesh.vertices.empty()) return {};
    Vec3 lo = mesh.vertices.front().position, hi = lo;
    for (const Mesh::Vertex& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
              std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
              std::max(hi.z, v.position.z)};
    }
    Vec3 half = (hi - lo) * 0.5f;
    return {lo + half, std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z), half};
}

MeshBounds MeshBounds::transformed(const Mat4& world) const {
    float stretch = 0;
    for (int column = 0; column < 3; ++column) {
        float x = world.at(0, column), y = world.at(1, column), z = world.at(2, column);
        stretch = std::max(stretch, std::sqrt(x * x + y * y + z * z));
    }
    return {world.transformPoint(centre), radius * stretch, half};
}

void MeshBounds::heights(const Mat4& world, float& lowest, float& highest) const {
    float y = world.transformPoint(centre).y;
    // The absolute values add up each half axis's share of height: a unit box scaled by 6 in y
    // reaches 3 either way.
    float reach = std::abs(world.at(1, 0)) * half.x + std::abs(world.at(1, 1)) * half.y +
                  std::abs(world.at(1, 2)) * half.z;
    lowest = y - reach;
    highest = y + reach;
}

}  // namespace curbside
