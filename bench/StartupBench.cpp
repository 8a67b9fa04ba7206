// Start-up: from nothing to the first drawn frame of the main menu, in the game's window at
// 1280 x 720 (SDL's offscreen driver unless SDL_VIDEODRIVER names another; on a machine
// without a graphics card that is Mesa's llvmpipe).
//
// The start has two waits of its own design that no machine shortens: the health advisory
// (3 s on store channels; none on "none", which both benchmarks answer) and the loading
// screen's 3 s of real time before it even asks for the menu. These benchmarks time the work
// around them:
//
// - BM_StartupToFirstMenuFrame: in one process, as the app starts: the window (SDL, the GL
//   context, the renderer's shaders and glyph atlas), the app (classes, content, stores, the
//   first scene) and its frames up to the loading screen's first one drawn; then, once the loading
//   screen's wait is over (those frames are run undrawn and untimed), the menu's load over its
//   frames, its wake-up and start and its first frame drawn and finished (a one-pixel read waits
//   for llvmpipe). Counters: first_frame_ms and menu_ms (the two timed parts), window_ms (the
//   window's part of the first), menu_draw_ms (drawing the menu's first frame, its glyphs
//   rasterised on the way: part of menu_ms), menu_frames (frames drawn in menu_ms), shutdown_ms
//   (the app and window closing, untimed). The GL library stays loaded after the first iteration,
//   as SDL keeps it.
// - BM_StartupProcess: the game binary itself, from exec to exit, on a script that launches
//   and ends at the first started main menu frame, every frame lasting 1 s of real time so
//   that the waits pass in a few frames (ten in all, each drawn). Includes loading the shared
//   libraries and the teardown. The binary is CURBSIDE_BINARY, else "curbside" beside this
//   program.
//
// Figures live in docs/PERFORMANCE.md ("Start-up").

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTempDir.h"
#include "app/Application.h"
#include "platform/base/Log.h"
#include "platform/window/GameWindow.h"

extern char** environ;

namespace {

using namespace curbside;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
/// The loading screen's wait before it asks for the menu, in seconds of real time
/// (AcilisLoading: 1.5 s, the panel shown, 1.5 s more).
constexpr double kLoadingWait = 3.0;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    double firstFrame = 0, windowPart = 0, menu = 0, menuDraw = 0, shutdown = 0, frames = 0;
    std::vector<std::uint8_t> pixel;
    for (auto _ : state) {
        bench::TempDir data;
        Log log;
        log.setEcho(false);

        auto t0 = Clock::now();
        GameWindow::Options w;
        w.vsync = false;
        w.resizable = false;
        std::string error;
        std::unique_ptr<GameWindow> window = GameWindow::open(w, error);
        if (!window) {
            state.SkipWithError(("cannot open the window: " + error).c_str());
            return;
        }
        windowPart += msSince(t0);
        AppOptions o;
        o.contentDir = CURBSIDE_CONTENT_DIR;
        o.dataDir = data.dir();
        o.renderWorld = &window->renderer();
        auto app = std::make_unique<Application>(o, log);
        app->host().settings().channel = "none";
        if (!app->start(kFrame)) {
            state.SkipWithError("the app did not start");
            return;
        }
        Engine& engine = app->engine();
        window->drawAndShow(engine);
        // On to the loading screen's first frame ("health" hands over at once on "none").
        for (int i = 0; i < 600 && engine.activeSceneName() != "Loading"; ++i) {
            engine.tick(kFrame);
            window->drawAndShow(engine);
        }
        window->renderer().device().readPixels(1, 1, pixel);
        double first = msSince(t0);

        // The loading screen's wait: frames of 1/60 s, neither drawn nor timed.
        double waitFrom = engine.realtime();
        // Up to the frame before the one that asks for the menu (a frame and a half short,
        // clear of rounding in the summed frame times).
        while (engine.realtime() - waitFrom + 1.5 * kFrame < kLoadingWait)
            engine.tick(kFrame);

        auto t1 = Clock::now();
        for (int i = 0; i < 600; ++i) {
            engine.tick(kFrame);
            bool menuStarted =
                engine.activeSceneName() == "MainMenu" && engine.activeSceneStarted();
            auto drawn = Clock::now();
            window->drawAndShow(engine);
            ++frames;
            if (!menuStarted) continue;
            window->renderer().device().readPixels(1, 1, pixel);
            menuDraw += msSince(drawn);
            break;
        }
        double menuPart = msSince(t1);
        if (engine.activeSceneName() != "MainMenu") {
            state.SkipWithError("the main menu did not start within 10 s of frames");
            return;
        }
        if (std::string e = window->takeGlErrors(); !e.empty()) {
            state.SkipWithError(("GL error: " + e).c_str());
            return;
        }
        state.SetIterationTime((first + menuPart) / 1000);
        firstFrame += first;
        menu += menuPart;

        auto t2 = Clock::now();
        app->stop();
        app.reset();
        window.reset();
        shutdown += msSince(t2);
    }
    double n = double(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["window_ms"] = windowPart / n;
    state.counters["menu_ms"] = menu / n;
    state.counters["menu_draw_ms"] = menuDraw / n;
    state.counters["menu_frames"] = frames / n;
    state.counters["shutdown_ms"] = shutdown / n;
}
BENCHMARK(BM_StartupToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The game binary: CURBSIDE_BINARY, else "curbside" in this program's folder.
std::string gameBinary() {
    if (const char* b = std::getenv("CURBSIDE_BINARY"); b && *b) return b;
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "curbside" : (self.parent_path() / "curbside").string();
}

void BM_StartupProcess(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string game = gameBinary();
    if (access(game.c_str(), X_OK) != 0) {
        state.SkipWithError(("no game binary at " + game).c_str());
        return;
    }
    bench::TempDir dir;
    std::string script = (dir.dir() / "startup.script").string();
    std::ofstream(script) << "host channel none\nframetime 1\nlaunch\nawait scene MainMenu 10\n";
    std::vector<std::string> args = {game, "--quiet-log", "--script", script};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up script failed");
            return;
        }
    }
}
BENCHMARK(BM_StartupProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
