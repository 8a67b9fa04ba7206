#pragma once

namespace curbside {

class Registry;

/// Registers the physics room's classes (colliders, bodies), bases first. Each class binds itself
/// (its `bind`, beside the class); this list only names them.
void registerPhysicsClasses(Registry& registry);

}  // namespace curbside
