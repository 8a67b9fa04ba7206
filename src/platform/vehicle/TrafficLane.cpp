/*
 * Treats the child objects as a polyline and converts both ways between world positions and metres
 * along it. rebuild fills the points, the running distances and the length together, and the
 * queries read only those, so a waypoint moved later has no effect until rebuild runs again.
 */
#include "platform/vehicle/TrafficLane.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace curbside {

void TrafficLane::rebuild() {
    points_.clear();
    cumulative_.clear();
    for (GameObject* child : gameObject().children())
        points_.push_back(child->transform().position());
    length_ = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        cumulative_.push_back(length_);
        std::size_t next = i + 1;
        if (next == points_.size()) {
            // An open lane has no leg back to the start: a square with 10 m sides is 30 m long
            // open and 40 m as a loop.
            if (!loop) break;
            next = 0;
        }
        length_ += distance(points_[i], points_[next]);
    }
}

Vec3 TrafficLane::pointAt(float d, Vec3* direction) const {
    // On an empty lane `direction` is left unwritten.
    if (points_.empty()) return transform().position();
    if (points_.size() == 1 || length_ <= 0) {
        if (direction) *direction = Vec3::forward();
        return points_[0];
    }
    if (loop) {
        d = std::fmod(d, length_);
        // fmod keeps the sign: on a 40 m loop, -5 stays -5 and becomes 35 here.
        if (d < 0) d += length_;
    } else {
        d = std::clamp(d, 0.0f, length_);
    }
    std::size_t segments = loop ? points_.size() : points_.size() - 1;
    std::size_t i = 0;
    // Equal distances count as passed, so a segment of no length is skipped when another follows
    // it.
    while (i + 1 < segments && cumulative_[i + 1] <= d)
        ++i;
    Vec3 a = points_[i], b = points_[(i + 1) % points_.size()];
    float len = distance(a, b);
    float t = len > 0 ? (d - cumulative_[i]) / len : 0;
    if (direction) *direction = normalized(b - a);
    return lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

float TrafficLane::distanceOf(Vec3 p, float* away) const {
    if (away)
        *away = points_.empty() ? distance(p, transform().position()) : distance(p, points_[0]);
    if (points_.size() < 2) return 0;
    std::size_t segments = loop ? points_.size() : points_.size() - 1;
    float best = std::numeric_limits<float>::max(), bestD = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        Vec3 a = points_[i], b = points_[(i + 1) % points_.size()];
        Vec3 ab = b - a;
        float len2 = dot(ab, ab);
        float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
        float dist = distance(p, a + ab * t);
        // On a tie the earlier segment wins, so the first point of a loop gives 0, not the full
        // length.
        if (dist < best) {
            best = dist;
            bestD = cumulative_[i] + std::sqrt(len2) * t;
        }
    }
    if (away) *away = best;
    return bestD;
}

float TrafficLane::ahead(float from, float to) const {
    float d = to - from;
    if (loop && length_ > 0) {
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    }
    return d;
}

void TrafficLane::bind(Registry& registry) {
    ClassBuilder<TrafficLane>(registry, "TrafficLane")
        .base<Component>()
        .field("loop", &TrafficLane::loop);
}

}  // namespace curbside
