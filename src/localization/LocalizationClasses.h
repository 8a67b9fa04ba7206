#pragma once

namespace curbside {

class Registry;

/// Registers the localization components (text table, translated labels and pictures, language
/// panel), bases first. Each class binds itself (its `bind`, beside the class); this list only
/// names them.
void registerLocalizationClasses(Registry& registry);

}  // namespace curbside
