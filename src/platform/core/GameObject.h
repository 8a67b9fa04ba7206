#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace curbside {

class Component;
class Engine;
struct ClassInfo;

/// A node of a scene: a name, a tag, an active flag, a transform, children and components.
/// Behaviour lives in components; the engine owns every object and runs the lifecycle.
class GameObject : public Object {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// The object's own flag, whatever its parents.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Applies at once: wakes, enables or disables the components below as the state changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    /// First direct child with that exact name, active or not; null if none.
    GameObject* findChild(std::string_view name) const;
    /// Re-parents this object; with worldPositionStays the world pose is kept.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    GameObject& root();

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then its children depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    /// Adds a component; on an object that is already active in a running scene it wakes (and
    /// is enabled) at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attachComponent(std::move(owned), nullptr);
        return ref;
    }
    Component& attachComponent(std::unique_ptr<Component> component, const ClassInfo* cls);

    /// Sends the named operation to every component of this object that registers it, active
    /// or not. Returns how many components received it.
    int sendMessage(std::string_view method, const Value& arg = {});

    /// True once the object is marked to survive scene loads.
    bool persistent() const { return sceneHandle_ == kPersistentScene; }
    /// Handle of the scene the object belongs to.
    int sceneHandle() const { return sceneHandle_; }
    /// Destroy was called; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    static constexpr int kPersistentScene = 0;

  private:
    friend class Engine;
    friend class SceneBuilder;

    void refreshHierarchy(bool parentActive);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool attached_ = false;  ///< part of a running scene (not a scene still being built)
    bool destroyPending_ = false;
    int sceneHandle_ = -1;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace curbside
