/*
 * Passes a component's requests for routines and delayed calls on to its engine, and keeps the
 * enabled flag itself, changing it before the engine is told so that the engine reads the new
 * value when it picks onEnable or onDisable.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

Transform& Component::transform() const {
    return gameObject().transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // The pointer is tested directly because a kept component has lost its object, and
    // gameObject() would assert on it; such a component simply counts as inactive.
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    engine().stopRoutine(id);
}
void Component::stopAllRoutines() {
    engine().stopAllRoutines(*this);
}
void Component::invoke(std::string_view method, float seconds) {
    engine().invoke(*this, method, seconds);
}
bool Component::isInvoking(std::string_view method) const {
    return engine().isInvoking(*this, method);
}
void Component::cancelInvoke() {
    engine().cancelInvoke(*this);
}

void Component::bind(Registry& registry) {
    ClassBuilder<Component> component(registry, "Component");
    // Content names concrete components only.
    component.info().create = nullptr;
    component.property<bool>(
        "enabled", [](Component& c) { return c.enabled(); },
        [](Component& c, bool v) { c.setEnabled(v); });
}

}  // namespace curbside
