#pragma once

namespace curbside {

class Registry;

/// Registers the engine's own component classes (Text, Image, Button, ...) with their fields.
void registerPlatformClasses(Registry& registry);

}  // namespace curbside
