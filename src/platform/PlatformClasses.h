#pragma once

namespace curbside {

class Registry;

/// Registers the engine's own component classes (Text, Image, Button, ...), room by room: each
/// room's list (registerUiClasses, ...) names its classes, and each class binds itself.
void registerPlatformClasses(Registry& registry);

}  // namespace curbside
