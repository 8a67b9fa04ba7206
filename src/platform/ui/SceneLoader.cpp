#include "platform/ui/SceneLoader.h"

#include "platform/core/Engine.h"

namespace curbside {

void SceneLoader::LoadScene(const std::string& name) {
    engine().loadScene(name);
}

void SceneLoader::LoadSceneAsync(const std::string& name) {
    startRoutine(followProgress(engine().loadSceneAsync(name)));
}

void SceneLoader::ReloadScene() {
    engine().loadScene(engine().activeSceneBuildIndex());
}

Routine SceneLoader::followProgress(std::shared_ptr<AsyncOperation> op) {
    while (!op->isDone()) {
        if (auto* bar = progressBar.get()) bar->fillAmount = op->progress();
        co_await NextFrame();
    }
    if (auto* bar = progressBar.get()) bar->fillAmount = op->progress();
}

void GuiLabel::onGUI() {
    engine().gui().label(rect, text, color);
}

}  // namespace curbside
