// Localized labels: what following the language costs per frame. One benchmark runs the
// per-frame step of 200 translated labels alone (table lookup and comparison, nothing
// changes), the other a whole frame of the game's menu, whose every label is translated.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchTempDir.h"
#include "app/GameClasses.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationText.h"
#include "platform/PlatformClasses.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Text.h"
#include "services/Constant.h"

namespace {

using namespace curbside;

// Member order matters: destruction runs backwards, so the engine goes before the content, stores,
// registry and log it was given, and the data folder is removed only after the stores are gone.
struct Game {
    Log log;
    Registry registry;
    curbside::bench::TempDir data;
    std::unique_ptr<SqlitePreferences> prefs;
    std::unique_ptr<Content> content;
    std::unique_ptr<Engine> engine;

    Game() {
        log.setEcho(false);
        registerPlatformClasses(registry);
        registerGameClasses(registry);
        prefs = std::make_unique<SqlitePreferences>(
            data.dir(), log, std::string(SqlitePreferences::kDefaultObscuringKey));
        // Stored before the engine exists, so the language is already in place when the first
        // component runs.
        prefs->plain().setString("lang", "en");
        content = std::make_unique<Content>(CURBSIDE_CONTENT_DIR, log);
        engine = std::make_unique<Engine>(registry, *content, log);
        engine->setPreferences(&prefs->plain(), &prefs->obscured());
        GameObject& bridge = engine->createObject("RewardNode");
        // Keeps the bridge alive when BM_MenuFrameLocalized replaces the start-up scene.
        engine->dontDestroyOnLoad(bridge);
        bridge.addComponent<Constant>().isTest = true;
        engine->tick(1.0 / 60);
    }
    // Runs while every member still exists, so components shutting down can still reach stores and
    // content.
    ~Game() { engine->shutdown(); }
};

void BM_TwoHundredLabelsFollowTheLanguage(benchmark::State& state) {
    Game game;
    LocalizationManager& manager = LocalizationManager::GetInstance(*game.engine);
    std::vector<std::string> keys;
    for (const auto& [key, text] : manager.dic2)
        keys.push_back(key);
    std::vector<LocalizationText*> labels;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = game.engine->createObject("Label" + std::to_string(i));
        o.addComponent<Text>();
        auto& label = o.addComponent<LocalizationText>();
        // Keys are reused in turn when there are fewer than 200: with 150, label 150 takes keys[0]
        // again.
        label.key = keys[static_cast<std::size_t>(i) % keys.size()];
        labels.push_back(&label);
    }
    game.engine->tick(1.0 / 60);  // they start: each shows its text once
    // Calls update() directly, leaving the engine's frame out of the figure; one iteration is 200
    // calls, so 50 µs would mean 0.25 µs a label.
    for (auto _ : state)
        for (LocalizationText* label : labels)
            label->update();
    state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_TwoHundredLabelsFollowTheLanguage)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameLocalized(benchmark::State& state) {
    Game game;
    if (!game.engine->loadScene("MainMenu")) {
        state.SkipWithError("MainMenu did not load");
        return;
    }
    // The loaded scene replaces the old one during this tick; a second untimed tick follows, so
    // the loop measures a menu that is already running.
    game.engine->tick(1.0 / 60);
    game.engine->tick(1.0 / 60);
    for (auto _ : state)
        game.engine->tick(1.0 / 60);
    int labels = 0;
    // An object counts once, and one switched off itself or through a parent is left out.
    for (const auto& o : game.engine->objects())
        labels += o->activeInHierarchy() && o->getComponent<LocalizationText>() ? 1 : 0;
    state.counters["active_localized_labels"] = labels;
}
BENCHMARK(BM_MenuFrameLocalized)->Unit(benchmark::kMicrosecond);

}  // namespace
