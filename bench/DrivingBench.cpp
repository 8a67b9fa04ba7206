// The driving scenes of the game's content, assembled as the app assembles them: Bullet physics
// attached, the SQLite stores in a temporary data folder, the ads stand-in, and the host bridge
// `Constant` (test mode) on a persistent object, as the "health" scene leaves it. The start-up
// hook is not installed (it would send a run that starts elsewhere to "health" first); the mode,
// car and level are handed over through MenuController's statics, as the menu hands them.
//
// - BM_FreeTrafficFrame: "Free" in mode Traffic, two seconds in, one frame.
// - BM_ParkingFrame: "Parking" at level 12, past the countdown, one frame.
// - BM_DrivingSceneLoadAndSetUp/<mode>: loading the scene of a mode and the frame in which it
//   replaces the old copy, wakes, sets up the mode and starts. The scene file and the templates
//   it names are cached after the first load, as in a real run.
//
// A scene that does not load, or loads without the objects the mode needs (a placeholder
// scene), skips its benchmark with a message saying what is missing. Figures live in
// docs/PERFORMANCE.md.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "behaviours/CarControl.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/Traffic.h"

namespace {

using namespace curbside;

constexpr double kFrame = 1.0 / 60;

/// Which scene a mode drives in, and the objects a real (not placeholder) scene of it holds.
struct Mode {
    const char* name;   ///< MenuController::modeSec
    const char* scene;  ///< the scene the menu loads for it
    int level;          ///< Career or Parking level (0: none)
    const char* needs;  ///< an object the mode's scene must hold
};

constexpr Mode kTraffic{"Traffic", "Free", 0, "TrafficCarsContainer"};
constexpr Mode kCareer{"Career", "Free", 12, "CareerBaslangic"};
constexpr Mode kParking{"Parking", "Parking", 12, "UretmeNoktasi"};

/// The game assembled outside the app, with a fresh data folder, and the modes' set-up.
class Game {
  public:
    Engine& engine() { return game_.engine(); }
    BulletPhysicsWorld& world() { return game_.world(); }

    /// Hands the mode over as the menu does and requests its scene. Empty on success, else why
    /// the benchmark cannot run.
    std::string request(const Mode& mode) {
        MenuController::modeSec = mode.name;
        MenuController::carNumber = 0;
        MenuController::parkingLevel = mode.name == std::string("Parking") ? mode.level : 0;
        MenuController::careerLevel = mode.name == std::string("Career") ? mode.level : 0;
        std::size_t from = log().size();
        if (engine().loadScene(mode.scene)) return {};
        return std::string("scene \"") + mode.scene + "\" did not load" + lastError(from);
    }

    /// Loads the mode's scene and runs the frame in which it wakes and starts; checks that
    /// the scene is the real one (the mode's objects and the player's car are there).
    std::string start(const Mode& mode) {
        if (std::string why = request(mode); !why.empty()) return why;
        std::size_t from = log().size();
        engine().tick(kFrame);
        if (!engine().findAnyByName(mode.needs))
            return std::string("scene \"") + mode.scene + "\" has no \"" + mode.needs +
                   "\" (still a placeholder?)";
        if (!engine().findWithTag("Player"))
            return std::string("no player car in \"") + mode.scene + "\" in mode " + mode.name +
                   lastError(from);
        if (!GameController::instance.get()) return "the GameController did not start";
        return {};
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().tick(kFrame);
    }

    /// The game keeps every log line; a long timed run should not measure a growing log.
    void clearLog() { log().clear(); }

  private:
    Log& log() { return game_.log(); }
    std::string lastError(std::size_t from) {
        const auto& lines = log().lines();
        for (std::size_t i = lines.size(); i > from; --i)
            if (lines[i - 1].level == Log::Level::Error) return ": " + lines[i - 1].text;
        return {};
    }

    bench::BenchGame game_;
};

void physicsCounters(benchmark::State& state, Game& game) {
    auto n = game.world().counts();
    state.counters["bodies"] = n.bodies;
    state.counters["statics"] = n.statics;
    state.counters["triggers"] = n.triggers;
    state.counters["objects"] = static_cast<double>(game.engine().objects().size());
}

/// "Free" in mode Traffic with car 0, run for two seconds so the traffic is under way; one
/// iteration is a whole frame: start pass, fixed steps (five frames in six hold one: the
/// traffic system, the lights, the player's car under its controller, Bullet), update,
/// routines, lateUpdate and onGUI. The player's car stands at its spawn point, engine running.
void BM_FreeTrafficFrame(benchmark::State& state) {
    Game game;
    if (std::string why = game.start(kTraffic); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.frames(120);
    auto* traffic = game.engine().findObjectOfType<TrafficSystem>();
    if (!traffic || traffic->cars().empty()) {
        state.SkipWithError("no running TrafficSystem with cars in \"Free\" in mode Traffic");
        return;
    }
    std::vector<Vec3> before;
    for (const TrafficCar* car : traffic->cars())
        before.push_back(car->transform().position());
    game.clearLog();
    for (auto _ : state) {
        game.engine().tick(kFrame);
    }
    // A car moves if it is under way now or has gone somewhere during the timed frames (one
    // waiting at a red light at the end still moved before).
    int moving = 0;
    const auto& cars = traffic->cars();
    for (std::size_t i = 0; i < cars.size(); ++i) {
        float moved = (cars[i]->transform().position() - before[i]).length();
        if (cars[i]->speed > 0.5f || moved > 1.0f) ++moving;
    }
    state.counters["traffic_cars"] = static_cast<double>(cars.size());
    state.counters["moving_cars"] = moving;
    physicsCounters(state, game);
}
BENCHMARK(BM_FreeTrafficFrame)->Unit(benchmark::kMicrosecond);

/// The chase view's own work in one frame of "Free" in mode Traffic, two seconds in: the main
/// camera's CarCamera.lateUpdate (the car's drawn pose, the heading, the sweep against the town's
/// static solids, the pose). `/clear`: the view behind the car at its spawn, nothing in the way;
/// `/house`: the car turned to face across the street and the view set 20 m back, so that its
/// place is inside a house and it comes in in front of it.
void BM_ChaseCamera(benchmark::State& state, bool house) {
    Game game;
    if (std::string why = game.start(kTraffic); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.frames(120);
    GameObject* camera = game.engine().findWithTag("MainCamera");
    CarCamera* chase = camera ? camera->getComponent<CarCamera>() : nullptr;
    GameObject* car = game.engine().findWithTag("Player");
    if (!chase || !car) {
        state.SkipWithError("no CarCamera on the main camera, or no player car");
        return;
    }
    if (house) {
        Transform& t = car->transform();
        t.setRotation(Quat::angleAxis(90, Vec3::up()) * t.rotation());
        chase->distance = 20;
        game.frames(120);
    }
    Vec3 gap = camera->transform().position() - car->transform().position();
    state.counters["view_m"] = std::sqrt(gap.x * gap.x + gap.z * gap.z);  // its distance if clear
    for (auto _ : state) {
        chase->lateUpdate();
        benchmark::DoNotOptimize(camera->transform().position());
    }
}
BENCHMARK_CAPTURE(BM_ChaseCamera, clear, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseCamera, house, true)->Unit(benchmark::kMicrosecond);

/// "Parking" at level 12 with car 0, past the 2.4 s countdown (the car takes input); one
/// iteration is a whole frame as above, with the Parking clock running. Unlimited time is
/// granted first (as the offer's video does), so the run never times out however many frames
/// the benchmark takes.
void BM_ParkingFrame(benchmark::State& state) {
    Game game;
    if (std::string why = game.start(kParking); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.frames(150);  // 2.5 s: the countdown ends with "GO!" at 2.4 s
    GameObject* car = game.engine().findWithTag("Player");
    CarControl* bridge = car ? car->getComponent<CarControl>() : nullptr;
    if (!bridge || !bridge->oyunBaslar) {
        state.SkipWithError("the Parking run did not start after its countdown");
        return;
    }
    if (GameController* controller = GameController::instance.get()) controller->notime();
    game.clearLog();
    for (auto _ : state) {
        game.engine().tick(kFrame);
    }
    physicsCounters(state, game);
}
BENCHMARK(BM_ParkingFrame)->Unit(benchmark::kMicrosecond);

/// One iteration: `loadScene` of the mode's scene plus the frame in which the new copy
/// replaces the old one (the old objects and bodies going included), wakes (the mode's set-up:
/// the player's car made from its template, the level switched on, traffic) and starts. The
/// first load, untimed, parsed the file and the car templates; they stay cached.
void BM_DrivingSceneLoadAndSetUp(benchmark::State& state, const Mode& mode) {
    Game game;
    if (std::string why = game.start(mode); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        if (std::string why = game.request(mode); !why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
        game.engine().tick(kFrame);
        benchmark::DoNotOptimize(GameController::instance.get());
    }
    physicsCounters(state, game);
}
BENCHMARK_CAPTURE(BM_DrivingSceneLoadAndSetUp, Traffic, kTraffic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrivingSceneLoadAndSetUp, Career, kCareer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrivingSceneLoadAndSetUp, Parking, kParking)->Unit(benchmark::kMillisecond);

}  // namespace
