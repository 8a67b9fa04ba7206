#pragma once

#include <cassert>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace curbside {

class ComponentKeeper;
class Engine;
class GameObject;
class Transform;
class Collider;
class Registry;
struct ClassInfo;

/// What a solid contact reports to both objects.
struct Collision {
    GameObject* other = nullptr;        ///< the object on the other side (its body's object)
    Collider* otherCollider = nullptr;  ///< the collider that was hit
    Vec3 relativeVelocity;              ///< metres per second
    Vec3 point;                         ///< where they touch, in the world
};

/// Base of every behaviour attached to a game object.
///
/// Lifecycle, as the engine calls it (see docs/ARCHITECTURE.md):
///   awake      once, when the object is created active or is first activated; all wake-ups
///              of a loading scene run before any start-up;
///   onEnable   each time the component becomes enabled on an active object;
///   start      once, at the beginning of the first frame in which it is enabled and active,
///              before its first fixedUpdate/update;
///   fixedUpdate, update, lateUpdate, onGUI   per fixed step / per frame while enabled and active;
///   onDisable  each time it stops being enabled-and-active (also before onDestroy);
///   onDestroy  once, when the object or the component is destroyed (only if it woke).
class Component : public Object {
  public:
    /// Registers the class with the names content and scripts use for it (here: `enabled`,
    /// which every component has). Every registered class declares its own `bind` and defines
    /// it at the end of its source file: its fields, operations, statics, static instance and
    /// start order, beside the code they name. Its room's list (e.g. registerUiClasses) calls
    /// it; a base is bound before the classes derived from it.
    static void bind(Registry& registry);

    ~Component() override = default;

    /// Its object. A component kept by a LastRef after its destruction has none: code that
    /// reads a kept component reads its fields, never its object.
    GameObject& gameObject() const {
        assert(gameObject_ && "a kept component has no object");
        return *gameObject_;
    }
    Transform& transform() const;
    /// The engine it was attached in (also for a kept component, while that engine runs).
    Engine& engine() const { return *engine_; }
    /// The registered class of this component, or null for unregistered (test-only) types.
    const ClassInfo* classInfo() const { return class_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    /// Starts a routine owned by this component; the routine has already run up to its first
    /// wait (a routine function runs eagerly when called). It stops when this component or
    /// its object is destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    /// Calls the registered operation `method` of this component after `seconds` of game time.
    void invoke(std::string_view method, float seconds);
    /// Whether an invoke of `method` is pending on this component.
    bool isInvoking(std::string_view method) const;
    void cancelInvoke();

    // Lifecycle and physics reactions; the defaults do nothing.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

  private:
    friend class GameObject;
    friend class Engine;

    // What every per-frame pass reads comes first, so that it shares the object's first
    // cache line with the virtual table pointer: the passes walk thousands of components.
    GameObject* gameObject_ = nullptr;  ///< null once a LastRef keeps the component
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  ///< onEnable was called and onDisable not yet
    bool destroying_ = false;
    Engine* engine_ = nullptr;
    const ClassInfo* class_ = nullptr;
    ComponentKeeper* keeper_ = nullptr;  ///< the LastRef that claimed it at its destruction
};

}  // namespace curbside

#include "platform/core/GameObject.h"

namespace curbside {
template <class T>
T* Component::getComponent() const {
    return gameObject_ ? gameObject_->getComponent<T>() : nullptr;
}
}  // namespace curbside
