#pragma once

namespace curbside {

class Registry;

/// Registers the game's core components (advisory and loading screens, the persistent objects),
/// bases first. Each class binds itself (its `bind`, beside the class); this list only names them.
void registerGameCoreClasses(Registry& registry);

}  // namespace curbside
