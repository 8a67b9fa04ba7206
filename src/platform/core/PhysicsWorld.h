#pragma once

#include "platform/base/Math.h"

namespace curbside {

class Engine;

/// The physics simulation the engine steps. It advances bodies by one fixed step and then
/// delivers the trigger and contact reactions it collected during that step.
class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;
    /// One fixed step of `dt` seconds of game time.
    virtual void step(Engine& engine, float dt) = 0;

    /// How far a ball of `radius` metres gets on the way from `from` to `to` before it touches
    /// a static solid (a solid collider with no body up its parent chain: houses, trunks,
    /// walls), as a share of the way: 1 when nothing is in the way, 0 when it starts inside
    /// one. Bodies and triggers are looked through. It sees the world as the last step left it (a
    /// collider enabled since is not in it yet). Cameras ask it to keep scenery out of the view.
    virtual float sweepStatics(Vec3 from, Vec3 to, float radius) = 0;

    /// Whether a large static solid lies on the line from `from` to `to`: a solid box (no body
    /// up its parent chain, not a trigger) whose narrower side across is at least `minWidth`
    /// and whose height is at least `minHeight` metres (a house, a wall; not a trunk or a
    /// post). Bodies are looked through. As the last step left the world; allocates nothing.
    virtual bool largeStaticOnLine(Vec3 from, Vec3 to, float minWidth, float minHeight) = 0;
};

}  // namespace curbside
