#pragma once

namespace curbside {

class Registry;

/// Registers the behaviour components (offer panels, ...) with their fields and operations.
void registerBehaviourClasses(Registry& registry);

}  // namespace curbside
