#pragma once

namespace curbside {

class Registry;

/// Registers the interface room's classes (labels, pictures, buttons, layout, panel and scene
/// switches), bases first. Each class binds itself (its `bind`, beside the class); this list only
/// names them.
void registerUiClasses(Registry& registry);

}  // namespace curbside
