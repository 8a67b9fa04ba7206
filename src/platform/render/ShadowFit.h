#pragma once

#include "platform/base/Math.h"

namespace curbside {

/// Where the sun's shadow map lies this frame, fitted to the part of the view near the camera
/// where shadows can fall, and kept steady from frame to frame so that shadow edges do not
/// crawl as the camera moves.
///
/// The map is the ground seen along the sunlight: a point is carried along the sun's rays down
/// to height 0 and the map covers a rectangle of the ground there, its texels squares lined up
/// with the world's x and z. The shadows of houses, kerbs and cars that stand along the streets
/// then run along rows of texels instead of across them, with no staircase, and the ground (the
/// main receiver) gets the same detail everywhere. Depth in the map is height: the highest
/// surface over a point of the ground is the one the sun sees.
///
/// Fitting: the camera's view from its near plane to `shadowDistance`, cut to the heights the
/// drawn meshes occupy (the sky above the tallest roof receives nothing), carried down to the
/// ground; then cut again to where the casters' shadows can land, since a shadow falls only
/// where a caster stands between the sun and the ground (in the menu, the showroom car alone).
/// Steady: the rectangle's size moves in steps of an eighth of an octave and holds until the
/// view needs a size outside [1/1.5, 1] of it, and its corner sits on whole texels, so between
/// two size steps every caster lands on the same texels wherever the camera goes.
class ShadowFit {
  public:
    struct View {
        Vec3 eye;
        Quat rotation;           ///< the camera's; +z is where it looks
        float fieldOfView = 60;  ///< degrees, vertical
        float aspect = 16.0f / 9.0f;
        float nearClip = 0.3f;
    };

    /// `sunDirection` points towards the sun (unit length); `mapSize` is the map's side in
    /// texels. Of it, a square of texels() from its corner is used each frame: as many as give
    /// the rectangle kFinestTexel of detail, no more (the showroom car needs a few hundred).
    ShadowFit(Vec3 sunDirection, int mapSize);

    /// Starts a frame: the view, how far from the camera shadows are drawn (metres) and the
    /// lowest and highest point (world y) of what is drawn within that distance.
    void begin(const View& view, float shadowDistance, float lowest, float highest);
    /// Whether a caster's sphere (world, metres) may throw a shadow into the part of the view
    /// near the camera. Call for each caster after begin(), before end().
    bool mayShadow(Vec3 centre, float radius);
    /// Finishes the box from the casters that may shadow; false when none may (nothing to draw).
    bool end();

    /// World to the map: x and y from 0 to texels() / mapSize across the part of the map
    /// used, z from 0 (the highest point it holds, nearest the sun) to 1 (the lowest).
    const Mat4& worldToMap() const { return worldToMap_; }
    /// The same into OpenGL's clip space (-1 to 1 on each axis across the part used), for
    /// drawing the map into a viewport of texels() square.
    const Mat4& worldToClip() const { return worldToClip_; }
    /// The rectangle on the ground along x and z, in metres, and one texel of the map on it.
    float width() const { return width_; }
    float height() const { return height_; }
    float texelX() const { return width_ / float(texels_); }
    float texelY() const { return height_ / float(texels_); }
    /// The side of the square of the map used this frame, in texels.
    int texels() const { return texels_; }
    /// The rectangle's lower corner on the ground (world x and z, metres).
    float cornerX() const { return x0_; }
    float cornerY() const { return y0_; }
    /// Where a world point's shadow falls on the ground (x and z: world x and z at height 0)
    /// and its height (y).
    Vec3 toGround(Vec3 world) const;

    static constexpr float kMinSize = 8;  ///< metres: below this a car's shadow gains nothing
    static constexpr float kFinestTexel = 0.02f;  ///< metres: finer shows nothing more
    static constexpr int kMinTexels = 64;

  private:
    struct Range {
        float lo = 1e30f, hi = -1e30f;
        void add(float v) {
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        bool empty() const { return lo > hi; }
    };
    /// A size for the box along one axis from the size the view needs, steady as described.
    static float steadySize(float needed, float previous);

    float slopeX_ = 0, slopeZ_ = 0;  ///< metres along x and z a ray moves per metre down
    float reachX_ = 1, reachZ_ = 1;  ///< a sphere's shadow's half size per metre of radius
    int mapSize_;
    int texels_ = 1;
    // This frame's view carried to the ground (x, z) with its heights (y), and the same for
    // the casters.
    Range viewX_, viewY_, viewZ_;
    Range castX_, castY_, castZ_;
    float width_ = 0, height_ = 0, x0_ = 0, y0_ = 0;
    Mat4 worldToMap_, worldToClip_;
};

}  // namespace curbside
