#pragma once

#include <string_view>

#include "platform/core/Value.h"

namespace curbside {

class Component;
class Engine;

/// The small behaviours reach the scene controllers (the driving scene's, the garage's) the way
/// scenes and scripts do: by the names their classes register. The controllers build on the
/// behaviours (they place the cars that carry them), so the behaviours do not include them.
namespace registered {

/// The component published as the static instance of the registered class `cls`, while it is
/// alive; null when the class is unknown, has no static instance, or it went with its scene.
Component* liveInstance(Engine& engine, std::string_view cls);

/// The registered field `name` of `component`, as scripts read it; a null value when its class
/// has no such field.
Value field(const Component& component, std::string_view name);

/// Runs the registered operation `name` (one that takes no argument) on `component`; false
/// when its class has none.
bool call(Component& component, std::string_view name);

}  // namespace registered
}  // namespace curbside
