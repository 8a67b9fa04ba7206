/*
 * Runs the opening screen as two chained routines. The first shows the panel between two waits,
 * starts the menu load and passes the load operation to the second, which copies its progress to
 * the bar once a frame until it is done. A separate component asks the menu controller, if there
 * is one, to read the unlocked cars.
 */
#include "core/AcilisLoading.h"

#include "core/SceneNames.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"

namespace curbside {

void AcilisLoading::start() {
    startRoutine(ShowThisPanelAni());
}

Routine AcilisLoading::ShowThisPanelAni() {
    // Real-time waits ignore the time scale, so a scale of 0 cannot hold the game here.
    co_await WaitForSecondsRealtime(1.5);
    if (auto* panel = LoadingPanel.get()) panel->setActive(true);
    co_await WaitForSecondsRealtime(1.5);
    startRoutine(LoadingLevel(engine().loadSceneAsync(SceneNames::kMainMenu)));
}

Routine AcilisLoading::LoadingLevel(std::shared_ptr<AsyncOperation> operation) {
    // A missing bar skips only the drawing; the loop still follows the load to its end.
    while (!operation->isDone()) {
        if (auto* bar = loadingImage.get()) bar->fillAmount = operation->progress();
        co_await NextFrame();
    }
}

void MainMenuLoadData::start() {
    if (MenuController* menu = MenuController::instance.get()) menu->LoadUnlockedCars();
}

}  // namespace curbside

namespace curbside {

void AcilisLoading::bind(Registry& registry) {
    ClassBuilder<AcilisLoading>(registry, "AcilisLoading")
        .base<Component>()
        .field("LoadingPanel", &AcilisLoading::LoadingPanel)
        .field("loadingImage", &AcilisLoading::loadingImage);
}

void MainMenuLoadData::bind(Registry& registry) {
    ClassBuilder<MainMenuLoadData>(registry, "MainMenuLoadData").base<Component>();
}

}  // namespace curbside
