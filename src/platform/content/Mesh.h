#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace curbside {

/// Triangles in an object's own space (metres, the game's left-handed axes): positions with
/// flat normals, three indices per triangle. Built once per mesh kind and handed to the
/// renderer's backend, which keeps its own copy on the graphics card.
///
/// A vertex may also carry where it reads its material's texture (u, v; the picture's top
/// left is 0, 0 and it repeats past 1) and a colour (linear light) that tints the material's
/// base colour: a merged model of many colours is one mesh drawn with one material.
struct Mesh {
    struct Vertex {
        Vec3 position;
        Vec3 normal;
        float u = 0, v = 0;
        Vec3 color{1, 1, 1};
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    /// Adds a flat quad a-b-c-d (in order round its edge); the normal follows the order.
    void addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    /// Adds a flat triangle; the normal follows the order.
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
};

}  // namespace curbside
