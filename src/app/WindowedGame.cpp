#include "app/WindowedGame.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <vector>

#include "app/DesktopSettings.h"
#include "app/EraseTexts.h"
#include "app/HostWording.h"
#include "app/SavedValues.h"
#include "app/SessionRecorder.h"
#include "app/StopSignals.h"
#include "platform/storage/SqlitePreferences.h"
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
// The launch's frame, before any was measured.
constexpr double kFirstFrame = 1.0 / 60.0;
// Recordings being written get what was added every this many frames (a second at 60 Hz):
// a session that dies leaves all but its last second.
constexpr int kFlushFrames = 60;

/// `dataDir/PREFIX-YYYYmmdd-HHMMSS.EXT`, with "-2", "-3" ... after it when that is taken.
std::filesystem::path stampedName(const std::filesystem::path& dataDir, const char* prefix,
                                  const char* ext) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string base = std::string(prefix) + "-" + stamp;
    std::filesystem::path file = dataDir / (base + ext);
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = dataDir / (base + "-" + std::to_string(n) + ext);
    return file;
}

/// What the session starts from, read before the app's first frame writes anything.
SessionRecorder::Start startOf(const AppOptions& app, Application& game, const GameWindow& window) {
    SessionRecorder::Start s;
    s.seed = app.seed;
    s.host = game.host().settings();
    s.hostPresent = app.hostPresent;
    s.width = window.width();
    s.height = window.height();
    s.firstFrame = kFirstFrame;
    // The stores' own lines of this look stay out of the game's log.
    Log quiet;
    quiet.setEcho(false);
    SqlitePreferences prefs(app.dataDir, quiet,
                            app.obscuringKey.empty() ? obscuringKeySetting() : app.obscuringKey);
    s.saved = SavedValues::read(prefs);
    return s;
}

}  // namespace

int WindowedGame::run(AppOptions app, const Options& o, Log& log) {
    // Before the window: SDL keeps handlers that are there already.
    StopSignals::install();
    GameWindow::Options w;
    w.width = o.width;
    w.height = o.height;
    w.glDebug = o.glDebug;
    w.vsync = o.vsync;
    std::string error;
    auto window = GameWindow::open(w, error);
    if (!window) {
        std::cerr << "curbside: cannot open a window (" << error
                  << "); use --headless to run without one\n";
        return 1;
    }
    // The settings' graphics and keys from the first frame (the quality the machine's own
    // until the player chose one), and full screen when they say so.
    if (app.settings) app.settings->attachWindow(window.get(), false);
    struct Detach {
        DesktopSettings* settings;
        ~Detach() {
            if (settings) settings->attachWindow(nullptr, false);
        }
    } detach{app.settings};  // before the window goes
    if (o.fullscreen) window->setFullscreen(true);
    app.renderWorld = &window->renderer();
    app.hostScreen = &window->hostOverlay();
    app.pointer = &window->pointer();
    // A player's session: links open in the browser too, and a rewarded video plays as long
    // as a short one on a phone.
    window->hostOverlay().setOpensLinks(true);
    window->setEraseTexts(&EraseTexts::of);
    Application game(app, log);
    window->hostOverlay().setWording(
        [&game](std::string_view text) { return HostWording::of(game.engine(), text); });
    game.host().settings().rewardDelay = kVideoSeconds;
    SessionRecorder recorder;
    recorder.begin(startOf(app, game, *window));
    int recordFile = -1, f9File = -1;
    std::filesystem::path f9Path;
    if (o.record) {
        std::string notice;
        recordFile = recorder.open(*o.record, error, notice);
        if (recordFile < 0) {
            std::cerr << "curbside: --record: " << error << "\n";
            return 1;
        }
        if (!notice.empty()) std::cerr << "curbside: --record: " << notice << "\n";
    }
    // The recorder reads each frame's lines for the last few it expects, then they go; the
    // window's own lines (screenshots, recordings, GL errors) never reach it, as a replay
    // does not write them.
    log.setKeep(true);
    auto takeLog = [&] {
        recorder.noteLog(log.lines());
        log.clear();
    };
    auto windowLine = [&](bool isError, const std::string& text) {
        takeLog();
        if (isError)
            log.error(text);
        else
            log.info(text);
        log.clear();
    };
    if (!game.start(kFirstFrame)) return 1;
    Engine& engine = game.engine();
    takeLog();
    recorder.attach(&engine.input());
    window->setCapture(&recorder);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double elapsed = 0;
    std::uint64_t frames = 0;
    std::vector<std::uint8_t> shot;
    while (!StopSignals::caught() && !engine.quitRequested() &&
           (o.seconds <= 0 || elapsed < o.seconds)) {
        GameWindow::Requests r = window->pump(engine);
        if (r.quit) break;
        if (r.fullscreen && app.settings) app.settings->fullscreenSwitched(window->fullscreen());
        if (r.screenshot) {
            window->capture(engine, shot);
            auto file = stampedName(app.dataDir, "screenshot", ".png");
            std::error_code ec;
            std::filesystem::create_directories(app.dataDir, ec);
            if (Screenshot::writePng(file, shot, window->width(), window->height()))
                windowLine(false, "screenshot " + file.string());
            else
                windowLine(true, "screenshot: cannot write " + file.string());
        }
        if (r.record && f9File < 0) {
            f9Path = stampedName(app.dataDir, "recording", ".script");
            std::string notice;
            f9File = recorder.open(f9Path, error, notice);
            if (!notice.empty()) windowLine(false, "recording: " + notice);
            if (f9File >= 0)
                windowLine(false, "recording: writing " + f9Path.string() + " (F9 again to stop)");
            else
                windowLine(true, "recording: " + error);
        } else if (r.record) {
            takeLog();
            bool ok = recorder.close(f9File, recorder.ending(game), error);
            f9File = -1;
            windowLine(!ok, ok ? "recording: saved " + f9Path.string() : "recording: " + error);
        }
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        dt = dt > kMaxFrameTime ? kMaxFrameTime : dt;
        // While the erase question is up the game waits for the answer, as it would behind a
        // system dialog: no frame runs, and the recording has none.
        if (!window->erasing()) {
            recorder.frame(dt);
            game.tick(dt);
            takeLog();
            recorder.afterFrame(engine);
            if (++frames % kFlushFrames == 0) recorder.flush();
        }
        elapsed += dt;
        window->drawAndShow(engine);  // waits for the display's refresh (vsync)
        if (o.glDebug)
            if (std::string e = window->takeGlErrors(); !e.empty()) windowLine(true, "GL: " + e);
    }
    // The state reached, before the app's end writes anything more.
    takeLog();
    window->setCapture(nullptr);
    SessionRecorder::Ending ending = recorder.ending(game);
    if (f9File >= 0) {
        bool ok = recorder.close(f9File, ending, error);
        if (ok)
            log.info("recording: saved " + f9Path.string());
        else
            log.error("recording: " + error);
    }
    if (recordFile >= 0 && !recorder.close(recordFile, ending, error))
        std::cerr << "curbside: --record: " << error << "\n";
    log.setKeep(false);
    game.stop();
    return 0;
}

}  // namespace curbside
