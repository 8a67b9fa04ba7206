#pragma once

namespace curbside {

class Registry;

/// Registers the core room's classes: Component, the base every other class names, bases first.
/// Each class binds itself (its `bind`, beside the class); this list only names them.
void registerCoreClasses(Registry& registry);

}  // namespace curbside
