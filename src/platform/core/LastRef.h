#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/Component.h"

namespace curbside {

/// What the engine asks of a static that may keep a component past its destruction (a
/// LastRef). A class names its keepers in its ClassInfo when it registers its static instance;
/// the engine asks the keepers of a component's class (and of its bases) when it destroys one.
class ComponentKeeper {
  public:
    /// The engine has just destroyed `component` (its onDestroy has run): true when it is the
    /// one published here. It then stays readable here until `keep` takes it, which the engine
    /// does before it lets go of the component's object.
    virtual bool claim(const Component& component) = 0;
    /// Takes `owned`, a component claimed here; false, leaving `owned` to be freed, when
    /// another component (or none) has been published since the claim.
    virtual bool keep(std::unique_ptr<Component>& owned) = 0;

  protected:
    ~ComponentKeeper() = default;
};

/// "The last component published here": the static instance of a controller whose values the
/// next scenes read after its own scene is gone (the garage's owned flags in the driving
/// scenes). Assigning a component publishes it; while it lives the handle reads like a Ref.
/// When the engine destroys it (alone, with its object, at a scene swap or at shutdown) the
/// engine hands it to the handle instead of freeing it, so `liveOrKept()` keeps returning it
/// with its fields as they were. Its object is gone: a kept component has no gameObject()
/// (its engine() stays the engine it ran in, until that engine goes).
///
/// The plain read, `get()`, answers only a live component, as a Ref does: code that acts on
/// the scene through the instance (a trigger, a click, a routine) uses it. Reading a
/// destroyed component's last values says so at the call, `liveOrKept()`, and there is no
/// `->` that could hand one out unnoticed.
///
/// Only a handle the class registers (`ClassBuilder::instance`) is offered its component; an
/// unregistered one reads null once its component is destroyed, like a Ref. A registered
/// handle is a static: it must outlive every engine that runs its class. Publishing another
/// component, or `reset()` (a relaunch, through Registry::resetStatics), frees a kept one, so
/// a class kept this way has a destructor that needs neither its object nor its engine.
template <class T>
class LastRef final : public ComponentKeeper {
  public:
    LastRef() = default;
    LastRef(const LastRef&) = delete;
    LastRef& operator=(const LastRef&) = delete;
    ~LastRef() = default;

    LastRef& operator=(T* component) {
        // Freed at the end, once the handle already reads the new one.
        std::unique_ptr<Component> released = std::move(kept_);
        ptr_ = component;
        life_ = component ? component->lifeToken() : nullptr;
        claimed_ = false;
        return *this;
    }
    LastRef& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }
    /// Empty again; a kept component is freed.
    void reset() { *this = nullptr; }

    /// The published component while it is alive, else null.
    T* get() const { return ptr_ && *life_ ? ptr_ : nullptr; }
    /// The last component published: alive, or kept since the engine destroyed it (then it
    /// has no object: read its values, act on nothing through it); null when none was
    /// published (or it was destroyed without being handed over).
    T* liveOrKept() const { return ptr_ && (*life_ || claimed_) ? ptr_ : nullptr; }
    /// Holds a component the engine destroyed.
    bool kept() const { return kept_ != nullptr; }

    /// A live component is published.
    explicit operator bool() const { return get() != nullptr; }

    bool claim(const Component& component) override {
        // The life token tells this very component from a later one at the same address.
        if (claimed_ || !ptr_ || life_ != component.lifeToken()) return false;
        claimed_ = true;
        return true;
    }
    bool keep(std::unique_ptr<Component>& owned) override {
        if (!claimed_ || kept_ || owned.get() != static_cast<Component*>(ptr_)) return false;
        kept_ = std::move(owned);
        return true;
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;  ///< the published component's; false once destroyed
    bool claimed_ = false;        ///< destroyed, and held here (or about to be)
    std::unique_ptr<Component> kept_;
};

}  // namespace curbside
