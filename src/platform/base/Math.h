#pragma once

#include <cmath>

namespace curbside {

/// World units are metres. Axes follow the usual left-handed game convention:
/// +x right, +y up, +z forward.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr bool operator==(const Vec3&) const = default;
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
};

constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 normalized(Vec3 v) {
    float l = v.length();
    return l > 0 ? v * (1.0f / l) : Vec3{};
}

/// Unit quaternion rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    /// Rotation by Euler angles in degrees, applied about z, then x, then y.
    static Quat euler(Vec3 degrees);
    /// Euler angles in degrees (each in [0, 360)), the inverse of euler().
    Vec3 eulerAngles() const;

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    /// The rotation whose forward axis points along `forward` with `up` as close to up as
    /// possible (identity for a zero direction).
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
};

/// A colour with channels from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
};

/// A 4 x 4 matrix for drawing, column-major as OpenGL reads it: m[column * 4 + row]. Points
/// are columns multiplied on the right (`a * b` applies b first). View matrices map the
/// game's left-handed world (+z forward) to OpenGL's eye space (looking down -z, +x right).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static constexpr Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scale(Vec3 s);
    /// translation * rotation * scale: an object's pose relative to its parent.
    static Mat4 trs(Vec3 t, Quat q, Vec3 s);
    /// OpenGL clip space (depth -1 to 1) from a vertical field of view in degrees, width /
    /// height, and the near and far planes in metres.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    /// The view from `eye` towards `target`, `up` as close to up as possible.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::up());
    /// The view of a camera at `position` turned by `rotation` (its +z is where it looks).
    static Mat4 view(Vec3 position, Quat rotation);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    /// The inverse of a rotation plus translation (no scale): the transpose of the rotation
    /// and the translation turned back.
    Mat4 inverseRigid() const;
};

/// A screen rectangle in interface units (a 1280 x 720 reference canvas, origin top left).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace curbside
