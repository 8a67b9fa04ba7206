/*
 * Passes scene loads on to the engine, and draws a text label through its immediate-mode
 * interface. An asynchronous load hands back an operation, which a routine polls once a frame,
 * copying its progress to the bar until it is done.
 */
#include "platform/ui/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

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

// Taken by value, so the coroutine keeps its own share of the operation while it is suspended
// between frames.
Routine SceneLoader::followProgress(std::shared_ptr<AsyncOperation> op) {
    while (!op->isDone()) {
        // Looked up again on each pass, as the bar is optional and nothing holds it across frames.
        if (auto* bar = progressBar.get()) bar->fillAmount = op->progress();
        co_await NextFrame();
    }
    // The loop leaves as soon as the load is done, before showing that last progress, so it is
    // written once more.
    if (auto* bar = progressBar.get()) bar->fillAmount = op->progress();
}

void GuiLabel::onGUI() {
    engine().gui().label(rect, text, color);
}

void SceneLoader::bind(Registry& registry) {
    ClassBuilder<SceneLoader>(registry, "SceneLoader")
        .base<Component>()
        .field("progressBar", &SceneLoader::progressBar)
        .method("LoadScene", &SceneLoader::LoadScene)
        .method("LoadSceneAsync", &SceneLoader::LoadSceneAsync)
        .method("ReloadScene", &SceneLoader::ReloadScene);
}

void GuiLabel::bind(Registry& registry) {
    ClassBuilder<GuiLabel>(registry, "GuiLabel")
        .base<Component>()
        .field("text", &GuiLabel::text)
        .field("rect", &GuiLabel::rect)
        .field("color", &GuiLabel::color);
}

}  // namespace curbside
