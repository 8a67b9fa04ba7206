/*
 * Settles at launch whether the advisory is shown and which language is saved. The start-up hook
 * makes sure the advisory scene is the active one; its start then asks the host for the channel
 * and either loads the next scene at once or schedules that load for later.
 */
#include "core/Health.h"

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

void Health::Initialize(Engine& engine) {
    // The test avoids loading the scene a second time when the app already starts in it.
    if (engine.activeSceneName() != SceneNames::kHealth) engine.loadScene(SceneNames::kHealth);
}

void Health::start() {
    Constant* bridge = Constant::get(engine());
    // Without a bridge the channel is empty, which matches no skip case: the advisory is shown and
    // "zh" is saved.
    auto channel = [&] { return bridge ? bridge->getChannel() : std::string(); };
    // Each comparison asks the host afresh.
    bool skip = channel() == "none" || channel() == "overseas" || channel() == "hwedu";
    if (skip) {
        if (auto* panel = health.get()) panel->setActive(false);
        engine().loadScene(NextScene);
    } else {
        if (auto* panel = health.get()) panel->setActive(true);
        invoke("DownHealth", 3.0f);
    }
    // Reached on both paths, so a skipped advisory still saves the language.
    if (auto* prefs = engine().plainPrefs())
        prefs->setString(keys::kLang, channel() == "overseas" ? "en" : "zh");
}

void Health::DownHealth() {
    engine().loadScene(NextScene);
}

void Health::bind(Registry& registry) {
    ClassBuilder<Health>(registry, "Health")
        .base<Component>()
        .field("health", &Health::health)
        .field("NextScene", &Health::NextScene)
        .method("DownHealth", &Health::DownHealth);
}

}  // namespace curbside
