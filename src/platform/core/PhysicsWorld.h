#pragma once

namespace curbside {

class Engine;

/// The physics simulation the engine steps. It advances bodies by one fixed step and then
/// delivers the trigger and contact reactions it collected during that step.
class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;
    /// One fixed step of `dt` seconds of game time.
    virtual void step(Engine& engine, float dt) = 0;
};

}  // namespace curbside
