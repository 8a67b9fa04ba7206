#pragma once

#include <memory>

namespace curbside {

/// Base of everything a scene holds (game objects and components). Each object carries a
/// shared life token that goes false when the engine destroys it, so that a Ref kept in a
/// field can tell a destroyed object from a live one without dangling.
class Object {
  public:
    Object() : life_(std::make_shared<bool>(true)) {}
    virtual ~Object() { *life_ = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the engine has destroyed the object.
    bool alive() const { return *life_; }
    const std::shared_ptr<bool>& lifeToken() const { return life_; }

  protected:
    void markDestroyed() { *life_ = false; }

  private:
    std::shared_ptr<bool> life_;
};

/// A checked reference to a game object or component: reads as null once the referenced
/// object has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

}  // namespace curbside
