#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace curbside {

/// The opening loading screen: waits in real time, shows its panel, then loads "MainMenu"
/// with a progress bar.
class AcilisLoading : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> LoadingPanel;  ///< shown after the first wait
    Ref<Image> loadingImage;       ///< fill amount follows the load (0 to 1)

    void start() override;
    Routine ShowThisPanelAni();
    Routine LoadingLevel(std::shared_ptr<AsyncOperation> operation);
};

/// Starts the menu scene's data: the owned-car list.
class MainMenuLoadData : public Component {
  public:
    static void bind(Registry& registry);

    void start() override;
};

}  // namespace curbside
