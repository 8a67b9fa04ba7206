/*
 * Reaches components through their registered class records instead of their C++ types. An absent
 * class, field or operation is an ordinary outcome here, answered with null, an empty Value or
 * false, so callers test the result.
 */
#include "behaviours/RegisteredAccess.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside::registered {

Component* liveInstance(Engine& engine, std::string_view cls) {
    const ClassInfo* info = engine.registry().find(cls);
    Component* component = info && info->staticInstance ? info->staticInstance() : nullptr;
    return component && component->alive() ? component : nullptr;
}

Value field(const Component& component, std::string_view name) {
    const ClassInfo* info = component.classInfo();
    const FieldInfo* f = info ? info->findField(name) : nullptr;
    if (!f) return Value();
    // A property is read by running its getter, a plain field through its address and its type's
    // reader.
    if (f->isProperty()) return f->getter(const_cast<Component*>(&component));
    const void* slot = f->slot(const_cast<Component*>(&component));
    return slot && f->type && f->type->get ? f->type->get(slot) : Value();
}

bool call(Component& component, std::string_view name) {
    const ClassInfo* info = component.classInfo();
    const MethodInfo* m = info ? info->findMethod(name) : nullptr;
    // An operation that expects an argument is refused, not run with an empty one.
    if (!m || m->arg != ArgKind::None) return false;
    m->call(component, Value());
    return true;
}

}  // namespace curbside::registered
