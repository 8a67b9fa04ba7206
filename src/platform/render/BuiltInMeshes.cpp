#include "platform/render/BuiltInMeshes.h"

#include <cmath>
#include <numbers>

namespace curbside {

namespace {

// Faces wind counter-clockwise seen from outside in the left-handed world (cross(b - a, c - a)
// points outwards), which is how the renderer's backend culls.
void addBox(Mesh& m, Vec3 lo, Vec3 hi) {
    Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                 {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    m.addQuad(p[0], p[3], p[2], p[1]);  // back (-z)
    m.addQuad(p[4], p[5], p[6], p[7]);  // front (+z)
    m.addQuad(p[0], p[4], p[7], p[3]);  // left (-x)
    m.addQuad(p[1], p[2], p[6], p[5]);  // right (+x)
    m.addQuad(p[3], p[7], p[6], p[2]);  // top (+y)
    m.addQuad(p[0], p[1], p[5], p[4]);  // bottom (-y)
}

Mesh box() {
    Mesh m;
    addBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    return m;
}

Mesh plane() {
    Mesh m;
    m.addQuad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
    return m;
}

// A side profile (z forward, y up) extruded across the car's width. The sides lean in towards
// the sills, as on a real car: the wheels' outer faces (0.95 m out, as the templates place
// them) then stand proud of the body where the two overlap instead of lying in its plane, where
// the depth test could not tell them apart and the tyre flickered through the paint in stripes.
// Upright, facing -z, with the whole picture on it: top left (0, 0) at the top left as seen
// from the front.
Mesh quad() {
    Mesh m;
    m.addQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        m.vertices[i].u = uv[i][0];
        m.vertices[i].v = uv[i][1];
    }
    return m;
}

Mesh car() {
    constexpr float kShoulder = 0.95f;  // half width at the top of the sides
    constexpr float kSill = 0.84f;      // half width at the bottom
    constexpr float kBottom = -0.35f, kTop = 0.35f;
    const Vec3 profile[] = {
        {0, kBottom, -2.2f}, {0, 0.15f, -2.2f}, {0, kTop, -1.85f},  {0, kTop, 0.9f},
        {0, 0.22f, 2.05f},   {0, 0.0f, 2.2f},   {0, kBottom, 2.2f},
    };
    constexpr int n = sizeof(profile) / sizeof(profile[0]);
    Mesh m;
    // side = -1 or 1; the half width grows linearly from the sill to the shoulder, so each side
    // stays one flat face.
    auto at = [&](int i, float side) {
        float y = profile[i].y;
        float half = kSill + (kShoulder - kSill) * (y - kBottom) / (kTop - kBottom);
        return Vec3{side * half, y, profile[i].z};
    };
    // Around the outline: each edge a quad across the width.
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        m.addQuad(at(i, -1), at(j, -1), at(j, 1), at(i, 1));
    }
    // The two sides: the outline is convex, so a fan from its first point covers it.
    for (int i = 1; i + 1 < n; ++i) {
        m.addTriangle(at(0, 1), at(i, 1), at(i + 1, 1));
        m.addTriangle(at(0, -1), at(i + 1, -1), at(i, -1));
    }
    return m;
}

Mesh wheel() {
    constexpr int kSides = 16;
    constexpr float kRadius = 0.34f, kHalfWidth = 0.13f;
    Mesh m;
    auto rim = [&](int i, float z) {
        float a = 2 * std::numbers::pi_v<float> * float(i) / kSides;
        return Vec3{kRadius * std::cos(a), kRadius * std::sin(a), z};
    };
    for (int i = 0; i < kSides; ++i) {
        int j = (i + 1) % kSides;
        m.addQuad(rim(i, -kHalfWidth), rim(j, -kHalfWidth), rim(j, kHalfWidth), rim(i, kHalfWidth));
        m.addTriangle({0, 0, kHalfWidth}, rim(i, kHalfWidth), rim(j, kHalfWidth));
        m.addTriangle({0, 0, -kHalfWidth}, rim(j, -kHalfWidth), rim(i, -kHalfWidth));
    }
    return m;
}

Mesh arrow() {
    Mesh m;
    addBox(m, {-0.15f, -0.05f, -0.5f}, {0.15f, 0.05f, 0.1f});
    Vec3 l{-0.5f, 0, 0.1f}, r{0.5f, 0, 0.1f}, tip{0, 0, 0.5f};
    Vec3 up{0, 0.05f, 0};
    m.addTriangle(l + up, tip + up, r + up);
    m.addTriangle(l - up, r - up, tip - up);
    m.addQuad(l - up, tip - up, tip + up, l + up);
    m.addQuad(tip - up, r - up, r + up, tip + up);
    m.addQuad(r - up, l - up, l + up, r + up);
    return m;
}

}  // namespace

bool BuiltInMeshes::known(std::string_view kind) {
    return kind == "box" || kind == "plane" || kind == "quad" || kind == "car" || kind == "wheel" ||
           kind == "arrow";
}

Mesh BuiltInMeshes::make(std::string_view kind) {
    if (kind == "plane") return plane();
    if (kind == "quad") return quad();
    if (kind == "car") return car();
    if (kind == "wheel") return wheel();
    if (kind == "arrow") return arrow();
    return box();
}

}  // namespace curbside
