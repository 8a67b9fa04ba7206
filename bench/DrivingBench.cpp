// The driving scenes of the game's content, assembled as the app assembles them: Bullet physics
// attached, the SQLite stores in a temporary data folder, the ads stand-in, and the host bridge
// `Constant` (test mode) on a persistent object, as the "health" scene leaves it. The start-up
// hook is not installed (it would send a run that starts elsewhere to "health" first); the mode,
// car and level are handed over through MenuController's statics, as the menu hands them.
//
// - BM_FreeTrafficFrame: "Free" in mode Traffic, two seconds in, one frame.
// - BM_ParkingFrame: "Parking" at level 12, past the countdown, one frame.
// - BM_TrafficInSight/<seed>/<km/h>: a minute of Traffic driven round the town's streets by a
//   plain driver (right lane, at 50 or 80 km/h, turning at the crossings in a fixed pattern): how
//   often a traffic car is on screen. One iteration is the whole minute.
// - BM_DrivingSceneLoadAndSetUp/<mode>: loading the scene of a mode and the frame in which it
//   replaces the old copy, wakes, sets up the mode and starts. The scene file and the templates
//   it names are cached after the first load, as in a real run.
//
// A scene that does not load, or loads without the objects the mode needs (a placeholder
// scene), skips its benchmark with a message saying what is missing. Figures live in
// docs/PERFORMANCE.md.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "behaviours/CarControl.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CameraSight.h"
#include "platform/vehicle/Traffic.h"
#include "platform/vehicle/VehicleController.h"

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

/// A driver for a minute in the town: it keeps to the right lane of the streets (a grid of
/// streets every 100 m from -300 to 300, the outermost the ring road) at its speed, slows
/// to turn, and at each crossing goes straight on, right or left in a fixed pattern that never
/// leaves the town. It ignores the lights and the traffic, as a hurried player does; wedged, it
/// backs off for two seconds. It drives the car's controller directly (the on-screen controls
/// let go of it).
class TownDriver {
  public:
    TownDriver(VehicleController& car, float cruiseKmh) : car_(car), cruiseKmh_(cruiseKmh) {
        car.touchControlEnabled = false;
        Vec3 p = car.transform().position(), f = car.transform().forward();
        int best = 0;
        for (int d = 1; d < 4; ++d)
            if (dot(f, axis(d)) > dot(f, axis(best))) best = d;
        dir_ = best;
        line_ = nearestStreet(dot(p, axis(right(dir_))));
        next_ = std::ceil((dot(p, axis(dir_)) + 2) / kBlock) * kBlock;
        planNext();
        last_ = p;
    }

    /// Sets the car's inputs for the next frame.
    void drive(float dt) {
        const Transform& t = car_.transform();
        Vec3 p = t.position();
        driven_ += distance(Vec3{p.x, 0, p.z}, Vec3{last_.x, 0, last_.z});
        last_ = p;
        float along = dot(p, axis(dir_));
        float lead = move_ == 0 ? 0.0f : move_ == 1 ? 9.0f : 3.0f;  // right, then left turns
        if (along >= next_ - lead) takeCrossing();
        along = dot(p, axis(dir_));
        Vec3 target = axis(dir_) * (along + 12) + axis(right(dir_)) * (line_ + kLane);
        Vec3 to = target - p;
        float steer = std::atan2(dot(to, t.right()), dot(to, t.forward())) * 2.0f;
        float kmh = car_.speedKmh;
        bool turning = move_ != 0 && next_ - along < 35;
        float wanted = turning ? 22.0f : cruiseKmh_;
        if (backing_ > 0) {
            backing_ -= dt;
            car_.gasInput = 0;
            car_.brakeInput = 1;
            car_.steerInput = -std::clamp(steer, -1.0f, 1.0f);
            return;
        }
        car_.gasInput = kmh < wanted ? std::min(1.0f, (wanted - kmh) / 10 + 0.3f) : 0.0f;
        car_.brakeInput = kmh > wanted + 6 ? 0.6f : 0.0f;
        car_.steerInput = std::clamp(steer, -1.0f, 1.0f);
        stalled_ = car_.gasInput > 0.2f && kmh < 3 ? stalled_ + dt : 0.0f;
        if (stalled_ > 1.5f) {
            backing_ = 2;
            stalled_ = 0;
        }
    }

    float driven() const { return driven_; }

  private:
    static constexpr float kBlock = 100, kEdge = 300, kLane = 3.5f;
    static Vec3 axis(int d) {
        constexpr Vec3 axes[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
        return axes[d & 3];
    }
    static int right(int d) { return (d + 1) & 3; }
    static float nearestStreet(float v) {
        return std::clamp(std::round(v / kBlock) * kBlock, -kEdge, kEdge);
    }

    /// The way out of the next crossing: the pattern's next move that stays in the town
    /// (0 straight on, 1 right, 3 left).
    void planNext() {
        static constexpr int kPattern[] = {0, 1, 0, 3, 3, 0, 1, 0, 1, 3};
        Vec3 crossing = axis(dir_) * next_ + axis(right(dir_)) * line_;
        for (int tries = 0; tries < 10; ++tries) {
            int move = kPattern[pattern_++ % 10];
            if (dot(crossing, axis(dir_ + move)) < kEdge - 1) {
                move_ = move;
                return;
            }
        }
        move_ = 2;  // a dead end: turn round (never in a grid, but safe)
    }

    void takeCrossing() {
        Vec3 crossing = axis(dir_) * next_ + axis(right(dir_)) * line_;
        dir_ = (dir_ + move_) & 3;
        line_ = dot(crossing, axis(right(dir_)));
        next_ = dot(crossing, axis(dir_)) + kBlock;
        planNext();
    }

    VehicleController& car_;
    float cruiseKmh_;
    int dir_ = 0;     ///< 0 +z, 1 +x, 2 -z, 3 -x
    float line_ = 0;  ///< the street's middle, along the right of dir_
    float next_ = 0;  ///< the next crossing, along dir_
    int move_ = 0;    ///< what to do there
    int pattern_ = 0;
    float stalled_ = 0, backing_ = 0;
    float driven_ = 0;
    Vec3 last_;
};

/// A minute of Traffic (3600 frames of 1/60 s) under the TownDriver, from the spawn point the
/// seed draws: the share of frames in which a traffic car within 200 m lies inside the main
/// camera's view as a 16:9 window shows it (`in_view_pct`), and in which one of those also has
/// no house or wall between it and the camera (`in_sight_pct`: the eye to its middle or either
/// end); `seen_per_frame`, the mean count of such cars; `driven_m`, how far the car went.
void BM_TrafficInSight(benchmark::State& state) {
    Game game;
    game.engine().random().reseed(static_cast<std::uint64_t>(state.range(0)));
    if (std::string why = game.start(kTraffic); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto* traffic = game.engine().findObjectOfType<TrafficSystem>();
    GameObject* cameraObject = game.engine().findWithTag("MainCamera");
    Camera* camera = cameraObject ? cameraObject->getComponent<Camera>() : nullptr;
    auto* car = game.engine().findWithTag("Player")->getComponent<VehicleController>();
    if (!traffic || !camera || !car) {
        state.SkipWithError("Traffic has no traffic system, main camera or drivable car");
        return;
    }
    constexpr int kFrames = 3600;
    constexpr float kNear = 200;
    int inView = 0, inSight = 0, seen = 0;
    float driven = 0;
    for (auto _ : state) {
        TownDriver driver(*car, static_cast<float>(state.range(1)));
        CameraSight sight;
        for (int f = 0; f < kFrames; ++f) {
            driver.drive(float(kFrame));
            game.engine().tick(kFrame);
            sight.look(*camera, CameraSight::kDesignAspect, kNear);
            bool any = false, anySeen = false;
            for (const TrafficCar* t : traffic->cars()) {
                if (!t->isActiveAndEnabled()) continue;
                const Transform& tt = t->transform();
                Vec3 middle = tt.position() + Vec3{0, 1.0f, 0};
                if (!sight.inView(middle, 2.5f)) continue;
                any = true;
                Vec3 half = tt.forward() * 2.0f;
                if (!sight.behindSolid(&game.world(), middle) ||
                    !sight.behindSolid(&game.world(), middle + half) ||
                    !sight.behindSolid(&game.world(), middle - half)) {
                    anySeen = true;
                    ++seen;
                }
            }
            inView += any;
            inSight += anySeen;
            if (f % 600 == 599) game.clearLog();
        }
        driven = driver.driven();
    }
    state.counters["in_view_pct"] = 100.0 * inView / kFrames;
    state.counters["in_sight_pct"] = 100.0 * inSight / kFrames;
    state.counters["seen_per_frame"] = double(seen) / kFrames;
    state.counters["driven_m"] = driven;
    state.counters["traffic_cars"] = static_cast<double>(traffic->cars().size());
}
BENCHMARK(BM_TrafficInSight)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {50, 80}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
