#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

namespace curbside {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kHold = 1.5f;   // a size holds while the view needs at least 1/1.5 of it
constexpr float kDepthPad = 1;  // metres before and behind what the map must hold
}  // namespace

ShadowFit::ShadowFit(Vec3 sunDirection, int mapSize) : mapSize_(mapSize) {
    Vec3 s = normalized(sunDirection);
    // A sun at the horizon would throw endless shadows: no lower than about 6 degrees.
    float up = std::max(s.y, 0.1f);
    slopeX_ = s.x / up;
    slopeZ_ = s.z / up;
    reachX_ = std::sqrt(1 + slopeX_ * slopeX_);
    reachZ_ = std::sqrt(1 + slopeZ_ * slopeZ_);
}

Vec3 ShadowFit::toGround(Vec3 p) const {
    // Down the ray away from the sun: x and z move by -slope per metre of height.
    return {p.x - p.y * slopeX_, p.y, p.z - p.y * slopeZ_};
}

void ShadowFit::begin(const View& view, float shadowDistance, float lowest, float highest) {
    viewX_ = viewY_ = viewZ_ = castX_ = castY_ = castZ_ = Range{};
    if (!(lowest <= highest) || shadowDistance <= view.nearClip) return;
    Vec3 f = view.rotation * Vec3::forward(), r = view.rotation * Vec3::right(),
         u = view.rotation * Vec3::up();
    float tanY = std::tan(view.fieldOfView * kDegToRad * 0.5f), tanX = tanY * view.aspect;
    // Corners 0-3 on the near plane, 4-7 on the far one, in the same order round each.
    Vec3 corner[8];
    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int plane = 0; plane < 2; ++plane) {
        float d = plane == 0 ? view.nearClip : shadowDistance;
        for (int i = 0; i < 4; ++i)
            corner[plane * 4 + i] =
                view.eye + f * d + r * (sx[i] * d * tanX) + u * (sy[i] * d * tanY);
    }
    auto add = [&](Vec3 p) {
        Vec3 g = toGround(p);
        Vec3 l{g.x, g.z, g.y};
        viewX_.add(l.x);
        viewY_.add(l.y);
        viewZ_.add(l.z);
    };
    // The slice of the view cut to the heights of what is drawn: its corners within them,
    // and where its edges cross the lowest and the highest height.
    for (const Vec3& c : corner)
        if (c.y >= lowest && c.y <= highest) add(c);
    for (int i = 0; i < 4; ++i) {
        const int edges[3][2] = {{i, (i + 1) % 4}, {4 + i, 4 + (i + 1) % 4}, {i, 4 + i}};
        for (const auto& e : edges) {
            Vec3 a = corner[e[0]], b = corner[e[1]];
            for (float level : {lowest, highest}) {
                if ((a.y - level) * (b.y - level) > 0 || a.y == b.y) continue;
                add(lerp(a, b, (level - a.y) / (b.y - a.y)));
            }
        }
    }
}

bool ShadowFit::mayShadow(Vec3 centre, float radius) {
    if (viewX_.empty()) return false;
    Vec3 g = toGround(centre);
    float rx = radius * reachX_, rz = radius * reachZ_;
    // Its shadow on the ground must cross the view's, and some of it stand above the lowest
    // receiver.
    if (g.x + rx < viewX_.lo || g.x - rx > viewX_.hi || g.z + rz < viewY_.lo ||
        g.z - rz > viewY_.hi || centre.y + radius < viewZ_.lo)
        return false;
    castX_.add(g.x - rx);
    castX_.add(g.x + rx);
    castY_.add(g.z - rz);
    castY_.add(g.z + rz);
    castZ_.add(centre.y - radius);
    castZ_.add(centre.y + radius);
    return true;
}

float ShadowFit::steadySize(float needed, float previous) {
    needed = std::max(needed, kMinSize);
    if (previous >= needed && previous <= needed * kHold) return previous;
    return std::exp2(std::ceil(std::log2(needed) * 8) / 8);
}

bool ShadowFit::end() {
    if (castX_.empty()) return false;
    float xLo = std::max(viewX_.lo, castX_.lo), xHi = std::min(viewX_.hi, castX_.hi);
    float yLo = std::max(viewY_.lo, castY_.lo), yHi = std::min(viewY_.hi, castY_.hi);
    // Two texels more than needed: the corner's snap may shift the box by up to one.
    float pad = 2.0f / float(kMinTexels);
    width_ = steadySize((xHi - xLo) * (1 + pad), width_);
    height_ = steadySize((yHi - yLo) * (1 + pad), height_);
    // Follows the steady sizes alone, so it is as steady as they are.
    float finest = std::ceil(std::max(width_, height_) / kFinestTexel);
    texels_ = int(std::clamp(finest, float(kMinTexels), float(mapSize_)));
    float tx = texelX(), ty = texelY();
    x0_ = std::floor(((xLo + xHi) * 0.5f - width_ * 0.5f) / tx) * tx;
    y0_ = std::floor(((yLo + yHi) * 0.5f - height_ * 0.5f) / ty) * ty;
    // Depth runs down from the highest caster (or receiver) to the lowest receiver.
    float top = std::max(castZ_.hi, viewZ_.hi) + kDepthPad;
    float bottom = viewZ_.lo - kDepthPad;
    float kx = 1 / width_, kz = 1 / height_, ky = 1 / (top - bottom);
    // Rows: across the map along x, along z, and down; each a function of world x, y, z, 1.
    const float rows[3][4] = {{kx, -slopeX_ * kx, 0, -x0_ * kx},
                              {0, -slopeZ_ * kz, kz, -y0_ * kz},
                              {0, -ky, 0, top * ky}};
    worldToMap_ = Mat4{};
    worldToClip_ = Mat4{};
    float used = float(texels_) / float(mapSize_);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            float r = rows[row][column];
            worldToMap_.at(row, column) = row < 2 ? r * used : r;
            worldToClip_.at(row, column) = 2 * r - (column == 3 ? 1.0f : 0.0f);
        }
    return true;
}

}  // namespace curbside
