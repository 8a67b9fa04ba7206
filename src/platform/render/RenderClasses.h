#pragma once

namespace curbside {

class Registry;

/// Registers the render room's classes (renderers, cameras), bases first. Each class binds itself
/// (its `bind`, beside the class); this list only names them.
void registerRenderClasses(Registry& registry);

}  // namespace curbside
