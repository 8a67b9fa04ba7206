/*
 * Appends flat-shaded triangles and quads to a mesh, giving each face vertices of its own so that
 * no two faces share a normal.
 */
#include "platform/content/Mesh.h"

namespace curbside {

void Mesh::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = normalized(cross(b - a, c - a));
    auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n});
    vertices.push_back({b, n});
    vertices.push_back({c, n});
    indices.insert(indices.end(), {first, first + 1, first + 2});
}

void Mesh::addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Vec3 n = normalized(cross(b - a, c - a));
    auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n});
    vertices.push_back({b, n});
    vertices.push_back({c, n});
    vertices.push_back({d, n});
    // The two triangles share the diagonal a-c; n is taken from a, b and c alone, so d has to lie
    // in their plane.
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace curbside
