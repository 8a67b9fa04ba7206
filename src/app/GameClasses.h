#pragma once

namespace curbside {

class Engine;
class Registry;

/// Registers every game component class, folder by folder: each folder's list
/// (registerMenuClasses, ...) names its classes, and each class binds itself. The platform's
/// classes go first: every game class derives from Component.
void registerGameClasses(Registry& registry);
/// Hooks the game needs on a fresh engine (the start-up hook).
void installGameHooks(Engine& engine);

}  // namespace curbside
