#pragma once

namespace curbside {

class Registry;

/// Registers the service components (host bridge and its buttons, ad placements, rating prompt),
/// bases first. Each class binds itself (its `bind`, beside the class); this list only names them.
void registerServiceClasses(Registry& registry);

}  // namespace curbside
