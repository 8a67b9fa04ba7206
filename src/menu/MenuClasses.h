#pragma once

namespace curbside {

class Registry;

/// Registers the main menu's components, bases first. Each class binds itself (its `bind`, beside
/// the class); this list only names them.
void registerMenuClasses(Registry& registry);

}  // namespace curbside
