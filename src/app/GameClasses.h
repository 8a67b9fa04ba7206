#pragma once

namespace curbside {

class Engine;
class Registry;

/// Registers every game component class with its fields and operations.
void registerGameClasses(Registry& registry);
/// Hooks the game needs on a fresh engine (the start-up hook).
void installGameHooks(Engine& engine);

}  // namespace curbside
