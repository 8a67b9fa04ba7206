// The main menu's set-up from a player's saved progress: every level of both modes open with
// three stars, every colour unlocked for every car, some cars owned. One iteration loads the
// "MainMenu" scene of the game's content and runs the frame in which it wakes and starts.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameClasses.h"
#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/PlatformClasses.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/SqlitePreferences.h"
#include "services/Constant.h"

namespace {

namespace fs = std::filesystem;
using namespace curbside;

void BM_MenuStartFromFullProgress(benchmark::State& state) {
    Log log;
    log.setEcho(false);
    Registry registry;
    registerPlatformClasses(registry);
    registerGameClasses(registry);
    std::string pattern = (fs::temp_directory_path() / "curbside-menu-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::path data = pattern;
    {
        auto prefs = std::make_unique<SqlitePreferences>(
            data, log, std::string(SqlitePreferences::kDefaultObscuringKey));
        auto& o = prefs->obscured();
        auto& p = prefs->plain();
        o.setInt(keys::kParkingOpen, 25);
        o.setInt(keys::kCareerOpen, 25);
        for (int n = 1; n <= 24; ++n) {
            o.setInt(keys::indexed(keys::kParkingStarsPrefix, n), 3);
            o.setInt(keys::indexed(keys::kCareerStarsPrefix, n), 3);
        }
        o.setFloat(keys::kCoins, 123456);
        for (int car = 0; car < 10; ++car) {
            o.setInt(keys::indexed(keys::kCarOwnedPrefix, car), car % 2);
            p.setString(keys::indexed(keys::kCarColorPrefix, car), "96,122,147");
            for (int slot = 0; slot < 5; ++slot)
                p.setString(keys::carColorSlot(car, slot),
                            MenuController::palette()[std::size_t(slot)]);
        }
        p.setString(keys::kUnlockedCars, "2,4,6");
        p.setString(keys::kVideoParkingLevels, "3,9");
    }
    auto prefs = std::make_unique<SqlitePreferences>(
        data, log, std::string(SqlitePreferences::kDefaultObscuringKey));
    Content content(CURBSIDE_CONTENT_DIR, log);
    Engine engine(registry, content, log);
    engine.setPreferences(&prefs->plain(), &prefs->obscured());
    // The host bridge lives on a persistent object of the start-up scene.
    GameObject& bridge = engine.createObject("RewardNode");
    engine.dontDestroyOnLoad(bridge);
    bridge.addComponent<Constant>().isTest = true;
    engine.tick(1.0 / 60);
    if (!engine.loadScene("MainMenu")) {
        state.SkipWithError("MainMenu did not load");
        return;
    }
    engine.tick(1.0 / 60);  // the document is cached after the first load, as in a real run
    for (auto _ : state) {
        engine.loadScene("MainMenu");
        engine.tick(1.0 / 60);
        benchmark::DoNotOptimize(MenuController::instance.get());
    }
    if (MenuController* menu = MenuController::instance.get())
        state.counters["open_levels"] = menu->parkingAc + menu->careerAc;
    engine.shutdown();
    prefs.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_MenuStartFromFullProgress)->Unit(benchmark::kMillisecond);

}  // namespace
