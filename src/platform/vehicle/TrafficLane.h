#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace curbside {

/// A lane of the road network: the positions of its children, in order, driven from first to
/// last (and round again when `loop`).
class TrafficLane : public Component {
  public:
    static void bind(Registry& registry);

    bool loop = true;

    void awake() override { rebuild(); }
    /// Re-reads the waypoints (children) and their distances along the lane.
    void rebuild();
    float length() const { return length_; }
    /// Position and driving direction at `distance` metres along the lane.
    Vec3 pointAt(float distance, Vec3* direction = nullptr) const;
    /// Distance along the lane of the point of the lane nearest to `p`; `away`, when given,
    /// gets how far `p` is from that point.
    float distanceOf(Vec3 p, float* away = nullptr) const;
    /// How far `to` is ahead of `from` along the lane (wrapping round a loop); negative or
    /// past the end for points behind on an open lane.
    float ahead(float from, float to) const;
    /// The waypoints, and the distance along the lane at each.
    const std::vector<Vec3>& points() const { return points_; }
    float distanceAtPoint(std::size_t i) const { return cumulative_[i]; }

  private:
    std::vector<Vec3> points_;
    std::vector<float> cumulative_;  ///< distance along the lane at each point
    float length_ = 0;
};

}  // namespace curbside
