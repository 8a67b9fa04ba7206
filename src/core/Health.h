#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// The healthy-gaming advisory screen, the first scene of every launch. Some channels skip
/// it; the others show it for 3 seconds. It also settles the language for this launch.
class Health : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> health;  ///< the advisory panel
    std::string NextScene;   ///< the scene loaded when the advisory ends

    /// The engine's start-up hook: forces "health" when the app starts in another scene.
    static void Initialize(Engine& engine);

    void start() override;
    /// Loads NextScene.
    void DownHealth();
};

}  // namespace curbside
