#pragma once

namespace curbside {

class Registry;

/// Registers the audio room's classes (sound emitters), bases first. Each class binds itself (its
/// `bind`, beside the class); this list only names them.
void registerAudioClasses(Registry& registry);

}  // namespace curbside
