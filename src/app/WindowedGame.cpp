#include "app/WindowedGame.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <vector>

#include "platform/window/GameWindow.h"
#include "platform/window/HostOverlay.h"
#include "platform/window/Screenshot.h"

namespace curbside {

namespace {

// A frame longer than this (a stall, a debugger) counts as this long, so the game does not
// jump ahead by the whole pause.
constexpr double kMaxFrameTime = 0.25;
// Real seconds a rewarded video plays before it pays (scripts keep the host's one second).
constexpr double kVideoSeconds = 5.0;

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}

std::filesystem::path screenshotName(const std::filesystem::path& dataDir) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return dataDir / (std::string("screenshot-") + stamp + ".png");
}

}  // namespace

int WindowedGame::run(AppOptions app, const Options& o, Log& log) {
    GameWindow::Options w;
    w.width = o.width;
    w.height = o.height;
    w.glDebug = o.glDebug;
    w.contentDir = app.contentDir;
    std::string error;
    auto window = GameWindow::open(w, error);
    if (!window) {
        std::cerr << "curbside: cannot open a window (" << error
                  << "); use --headless to run without one\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    app.renderWorld = &window->renderer();
    app.hostScreen = &window->hostOverlay();
    // A player's session: links open in the browser too, and a rewarded video plays as long
    // as a short one on a phone.
    window->hostOverlay().setOpensLinks(true);
    Application game(app, log);
    game.host().settings().rewardDelay = kVideoSeconds;
    if (!game.start(1.0 / 60.0)) return 1;
    Engine& engine = game.engine();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double elapsed = 0;
    std::vector<std::uint8_t> shot;
    while (!gStop && !engine.quitRequested() && (o.seconds <= 0 || elapsed < o.seconds)) {
        GameWindow::Requests r = window->pump(engine);
        if (r.quit) break;
        if (r.screenshot) {
            window->capture(engine, shot);
            auto file = screenshotName(app.dataDir);
            std::error_code ec;
            std::filesystem::create_directories(app.dataDir, ec);
            if (Screenshot::writePng(file, shot, window->width(), window->height()))
                log.info("screenshot " + file.string());
            else
                log.error("screenshot: cannot write " + file.string());
        }
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        dt = dt > kMaxFrameTime ? kMaxFrameTime : dt;
        game.tick(dt);
        elapsed += dt;
        window->drawAndShow(engine);  // waits for the display's refresh (vsync)
        if (o.glDebug)
            if (std::string e = window->takeGlErrors(); !e.empty()) log.error("GL: " + e);
    }
    game.stop();
    return 0;
}

}  // namespace curbside
