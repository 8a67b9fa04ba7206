#pragma once

namespace curbside {

class Registry;

/// Registers the driving scenes' components (checkpoints, finish triggers, the driving controller),
/// bases first. Each class binds itself (its `bind`, beside the class); this list only names them.
void registerDrivingClasses(Registry& registry);

}  // namespace curbside
