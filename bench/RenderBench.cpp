// Drawing the game's frames in its window at 1280 x 720, the game assembled as DrivingBench
// assembles it, with the window's renderer attached before any scene loads (as the app does).
// SDL's offscreen driver is asked for unless SDL_VIDEODRIVER names another: on a machine
// without a graphics card that is Mesa's llvmpipe, drawing on the CPU.
//
// - BM_RenderTrafficFrame: "Free" in mode Traffic, two seconds in, one frame drawn (the
//   scene's passes and the interface) and waited for; the game does not move meanwhile.
// - BM_RenderTrafficDriftFrame/effects:1: the same street after a handbrake drift, the car's
//   skid marks and tyre smoke drawn; /effects:0 the same drift with the effects switched off.
// - BM_RenderMenuFrame: the main menu after it started, one frame drawn and waited for.
// Each with the multisampling the window picks on this machine (/-1: none on a renderer that
// draws on the CPU) and with 4 samples forced (/4), as on a graphics card.
//
// Time is wall time per frame; CPU is the whole process's (the calling thread and llvmpipe's
// rasteriser threads), which is what two cores must share. Counters: draw calls, triangles
// and meshes of the frame. A window that does not open skips
// the benchmark with the reason. Figures live in docs/PERFORMANCE.md.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/vehicle/TyreEffects.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/GameWindow.h"

namespace {

using namespace curbside;

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmUpFrames = 3;

/// The game in a window of its own. The window outlives the engine: the meshes report to its
/// renderer as the engine shuts them down.
class WindowedGame {
  public:
    /// Empty on success, else why there is no window.
    std::string open(int samples) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GameWindow::Options w;
        w.samples = samples;
        w.vsync = false;  // the benchmark's frames, not the display's
        w.resizable = false;
        std::string error;
        window_ = GameWindow::open(w, error);
        if (!window_) return "cannot open the window: " + error;

        game_ = std::make_unique<bench::BenchGame>(&window_->renderer());
        return {};
    }
    Engine& engine() { return game_->engine(); }

    /// Loads `scene` and runs `frames` frames. Empty on success, else why not.
    std::string play(const char* scene, int frames) {
        if (!engine().loadScene(scene)) return std::string("scene \"") + scene + "\" did not load";
        for (int i = 0; i < frames; ++i)
            engine().tick(kFrame);
        game_->log().clear();
        return {};
    }

    /// `frames` more frames of the game, undrawn.
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine().tick(kFrame);
    }

    /// One frame drawn, shown and read back (one pixel): the read waits for the CPU renderer
    /// to finish what the frame queued.
    void drawFrame() {
        window_->drawAndShow(engine());
        window_->renderer().device().readPixels(1, 1, pixel_);
    }

    /// A few frames drawn untimed: llvmpipe compiles a program's code for each new state the
    /// first time it draws with it (hundreds of milliseconds on two cores), which is the
    /// scene's first frame's business, not every frame's.
    void warmUp() {
        for (int i = 0; i < kWarmUpFrames; ++i)
            drawFrame();
    }

    void counters(benchmark::State& state) {
        SceneRenderer& r = window_->renderer();
        state.counters["draw_calls"] = r.drawCalls();
        state.counters["triangles"] = static_cast<double>(r.triangles());
        state.counters["meshes"] = r.meshesDrawn();
        state.counters["samples"] = r.device().samples();
        if (std::string e = window_->takeGlErrors(); !e.empty())
            state.SkipWithError(("GL error: " + e).c_str());
    }

  private:
    std::unique_ptr<GameWindow> window_;      // outlives the engine (declared first)
    std::unique_ptr<bench::BenchGame> game_;  // goes before the window
    std::vector<std::uint8_t> pixel_;
};

/// Traffic with the starting car, as the menu hands it to "Free", played for two seconds;
/// empty, or why it did not start.
std::string playTraffic(WindowedGame& game) {
    MenuController::modeSec = "Traffic";
    MenuController::carNumber = 0;
    MenuController::parkingLevel = 0;
    MenuController::careerLevel = 0;
    return game.play("Free", 120);
}

void BM_RenderTrafficFrame(benchmark::State& state) {
    WindowedGame game;
    if (std::string why = game.open(int(state.range(0))); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (std::string why = playTraffic(game); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (!game.engine().findWithTag("Player") || !GameController::instance.get()) {
        state.SkipWithError("\"Free\" in mode Traffic did not start");
        return;
    }
    game.warmUp();
    for (auto _ : state)
        game.drawFrame();
    game.counters(state);
}
BENCHMARK(BM_RenderTrafficFrame)
    ->Arg(-1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same street after a handbrake drift: the player's car sliding round with its marks on
// the road and its smoke in the air (effects:1), or the same drift with the settings' effects
// switched off, nothing of them drawn (effects:0). The frame is the same view either way.
void BM_RenderTrafficDriftFrame(benchmark::State& state) {
    WindowedGame game;
    if (std::string why = game.open(-1); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (std::string why = playTraffic(game); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    GameObject* player = game.engine().findWithTag("Player");
    VehicleController* car = player ? player->getComponent<VehicleController>() : nullptr;
    TyreEffects* tyres = player ? player->getComponent<TyreEffects>() : nullptr;
    if (!car || !tyres) {
        state.SkipWithError("\"Free\" in mode Traffic has no player's car with its effects");
        return;
    }
    // Driven as a player drives it: the on-screen pedals and the wheel, which the car's bridge
    // reads every frame.
    car->effectsOff = state.range(0) == 0;
    Input& input = game.engine().input();
    input.setControl("gas", 1);
    game.run(90);
    input.setControl("handbrake", 1);
    input.setControl("right", 1);
    game.run(80);
    game.warmUp();
    for (auto _ : state)
        game.drawFrame();
    game.counters(state);
    state.counters["marks"] = tyres->marksOnRoad;
    state.counters["puffs"] = tyres->puffsInAir;
}
BENCHMARK(BM_RenderTrafficDriftFrame)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_RenderMenuFrame(benchmark::State& state) {
    WindowedGame game;
    if (std::string why = game.open(int(state.range(0))); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (std::string why = game.play("MainMenu", 2); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.warmUp();
    for (auto _ : state)
        game.drawFrame();
    game.counters(state);
}
BENCHMARK(BM_RenderMenuFrame)
    ->Arg(-1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
