#include "platform/base/Math.h"

#include <numbers>

namespace curbside {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    float len = axis.length();
    if (len <= 0) return identity();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
           angleAxis(d.z, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (f.length() == 0) return identity();
    Vec3 r = normalized(cross(up, f));
    if (r.length() == 0) r = normalized(cross(Vec3::forward(), f));  // looking straight up/down
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z,
          m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

}  // namespace curbside
