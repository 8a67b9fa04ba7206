#pragma once

#include <array>
#include <string>

namespace curbside {

/// The scenes the game loads by name rather than by build index. Each must be in the build
/// list: a load of a name the list lacks is refused, and the game stays where it was (on the
/// Loading screen, for MainMenu). `curbside --check-content` checks that the list holds these
/// and the names the scenes' own data loads (`Health.NextScene`, the level menu's modes).
class SceneNames {
  public:
    static constexpr const char* kHealth = "health";      ///< the advisory, forced first
    static constexpr const char* kMainMenu = "MainMenu";  ///< after Loading; back from a drive
    static constexpr const char* kFree = "Free";        ///< the town: Free, Career, Traffic, Drift
    static constexpr const char* kParking = "Parking";  ///< the lot
    static constexpr std::array<const char*, 4> kLoadedByName = {kHealth, kMainMenu, kFree,
                                                                 kParking};

    /// The scene the level menu loads for a mode (`MenuController::LevelAc`): the town for
    /// Career, Traffic and Drift; any other mode names its scene itself.
    static std::string forMode(const std::string& mode);
};

}  // namespace curbside
