/*
 * Keeps a scene node's links, active state and components in step as they change. Parent and child
 * pointers are raw and updated in pairs, while components are owned and die with the object. A
 * node that is not attached recomputes active state down its own subtree; an attached one hands
 * the change to the engine, which is also told of new components.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (attached_)
        engine_.objectActivationChanged(*this);
    else
        refreshHierarchy(parentActive);
}

void GameObject::refreshHierarchy(bool parentActive) {
    // Own flags stay untouched: under an inactive parent, a child with activeSelf_ true becomes
    // false here and turns true again once the parent does.
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto* c : children_)
        c->refreshHierarchy(activeInHierarchy_);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so self-parenting is refused too, silently and
    // with nothing changed.
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, because afterwards the pose would be derived from the new parent.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        sceneHandle_ = parent_->sceneHandle_;
    }
    // Under the new parent every pose below this object is derived afresh.
    transform_.markDirty();
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (attached_)
        engine_.objectActivationChanged(*this);
    else
        refreshHierarchy(parentActive);
}

GameObject& GameObject::root() {
    GameObject* r = this;
    while (r->parent_)
        r = r->parent_;
    return *r;
}

Component& GameObject::attachComponent(std::unique_ptr<Component> component, const ClassInfo* cls) {
    Component& c = *component;
    c.gameObject_ = this;
    c.engine_ = &engine_;
    // Without a given class, typeid on the reference yields the dynamic type, so the derived class
    // is looked up.
    c.class_ = cls ? cls : engine_.registry().find(std::type_index(typeid(c)));
    components_.push_back(std::move(component));
    // Comes last: the component may wake at once and needs its object, engine and class set.
    if (attached_) engine_.componentAttached(*this, c);
    return c;
}

int GameObject::sendMessage(std::string_view method, const Value& arg) {
    int received = 0;
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // This pointer survives a reallocation of the vector by a handler; size() is reread, so a
        // component added meanwhile gets the message too.
        Component* c = components_[i].get();
        const ClassInfo* cls = c->classInfo();
        if (!cls) continue;
        const MethodInfo* m = cls->findMethod(method);
        if (!m) continue;
        Value converted;
        std::string err = convertArgument(m->arg, arg, converted);
        if (!err.empty()) {
            engine_.log().error("message " + std::string(method) + " to " + name_ + ": " + err);
            continue;
        }
        ++received;
        m->call(*c, converted);
    }
    return received;
}

}  // namespace curbside
