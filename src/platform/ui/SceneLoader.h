#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace curbside {

/// Loads scenes from buttons and scripts: `LoadScene` at once (the scene changes at the next
/// frame), `LoadSceneAsync` over a few frames with the progress shown on `progressBar`'s fill
/// amount, `ReloadScene` for the active scene by its build index.
class SceneLoader : public Component {
  public:
    static void bind(Registry& registry);

    Ref<Image> progressBar;  ///< optional: fill amount follows the load's progress (0 to 1)

    void LoadScene(const std::string& name);
    void LoadSceneAsync(const std::string& name);
    void ReloadScene();

  private:
    Routine followProgress(std::shared_ptr<AsyncOperation> op);
};

/// Draws a label through the immediate-mode interface every frame (debug read-outs).
class GuiLabel : public Component {
  public:
    static void bind(Registry& registry);

    std::string text;
    Rect rect{10, 10, 300, 30};
    Color color = Color::white();

    void onGUI() override;
};

}  // namespace curbside
