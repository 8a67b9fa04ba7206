#pragma once

namespace curbside {

class Registry;

/// Registers the behaviour components (car bridge, offer panels, trial car, chase camera, small
/// helpers), bases first. Each class binds itself (its `bind`, beside the class); this list only
/// names them.
void registerBehaviourClasses(Registry& registry);

}  // namespace curbside
