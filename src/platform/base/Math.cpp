/*
 * Builds and applies rotations and 4 x 4 matrices that carry a left-handed world into OpenGL's
 * clip space. Angles arrive in degrees and become radians just before the trigonometry. Rotations
 * are held as quaternions, assumed to be of unit length, and turn into matrix columns in
 * Mat4::rotation. Both ways of placing a camera end in viewFromBasis, whose flipped forward axis
 * matches the sign that perspective expects.
 */
#include "platform/base/Math.h"

#include <numbers>

namespace curbside {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into [0, 360). fmod keeps the sign of its argument, so 725 gives 5 straight
// away, while -30 stays -30 and needs the added turn to become 330.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float; this turns it
    // into 0 and keeps the upper end open.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    float len = axis.length();
    if (len <= 0) return identity();
    float half = degrees * kDegToRad * 0.5f;
    // Dividing by the length lets the axis have any length above zero. A turn of 90 about up gives
    // (0, 0.707, 0, 0.707).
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
    // Near straight up or down the y and z turns share one axis and cannot be told apart, so z is
    // set to 0 and y takes the whole turn. This happens within about 0.8 degrees of vertical, and
    // it also keeps a sinX rounded past 1 away from asin.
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
    // Each branch divides by a multiple of the quaternion's largest or a clearly nonzero
    // component, so s never comes near zero. Facing forward gives trace 3, s = 4 and w = 1; facing
    // backward gives trace -1, and the m11 branch yields y = 1.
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
    // Same result as q * v * inverse(q) for a unit quaternion, with two cross products and no
    // matrix.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.at(0, 0) = 1 - 2 * (yy + zz);
    r.at(0, 1) = 2 * (xy - wz);
    r.at(0, 2) = 2 * (xz + wy);
    r.at(1, 0) = 2 * (xy + wz);
    r.at(1, 1) = 1 - 2 * (xx + zz);
    r.at(1, 2) = 2 * (yz - wx);
    r.at(2, 0) = 2 * (xz - wy);
    r.at(2, 1) = 2 * (yz + wx);
    r.at(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::scale(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    // Scaling the columns equals multiplying by a scale matrix on the right, so the scale acts
    // before the rotation, along the object's own axes.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    // Puts -z, the distance ahead of the eye, into w for the later divide. With near 1 and far 3
    // the depth row is -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
}

namespace {
// Eye space from a left-handed camera basis: right stays +x, up +y, forward becomes -z.
Mat4 viewFromBasis(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
    Mat4 r;
    const Vec3 rows[3] = {right, up, -forward};
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) = rows[row].x;
        r.at(row, 1) = rows[row].y;
        r.at(row, 2) = rows[row].z;
        // Moves the eye to the origin, measured along the view's own axes.
        r.at(row, 3) = -dot(rows[row], eye);
    }
    return r;
}
}  // namespace

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = normalized(target - eye);
    Vec3 r = normalized(cross(up, f));
    if (r.length() == 0) r = normalized(cross(Vec3::forward(), f));
    return viewFromBasis(eye, r, cross(f, r), f);
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
    return viewFromBasis(position, rotation * Vec3::right(), rotation * Vec3::up(),
                         rotation * Vec3::forward());
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * o.at(k, c);
            r.at(row, c) = sum;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Affine matrices give w = 1 and skip the divide; a w of 0 has no finite point, so the
    // undivided values are returned.
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverseRigid() const {
    Mat4 r;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            r.at(row, c) = at(c, row);
    Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
    // Uses the transposed rotation already stored in r, so this loop must follow the one above.
    // With no rotation, (1, 2, 3) becomes (-1, -2, -3).
    for (int row = 0; row < 3; ++row)
        r.at(row, 3) = -(r.at(row, 0) * t.x + r.at(row, 1) * t.y + r.at(row, 2) * t.z);
    return r;
}

}  // namespace curbside
