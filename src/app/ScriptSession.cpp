#include "app/ScriptSession.h"

#include <ostream>

#include "app/ScriptError.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/window/GameWindow.h"
#include "platform/window/HostOverlay.h"

namespace curbside {

ScriptSession::ScriptSession(const AutomationRunner::Options& options,
                             std::filesystem::path dataDir, std::ostream& output,
                             std::ostream& errors)
    : out(output), err(errors), options_(options), dataDir_(std::move(dataDir)) {
    log.setEcho(!options.quietLog);
}

ScriptSession::~ScriptSession() {
    if (app_) app_->stop();
    app_.reset();
    window_.reset();
    setupPrefs_.reset();
}

void ScriptSession::frame() {
    // A script's keys were pressed between frames, after the last pump.
    if (window_) window_->answerBackOnOverlay(engine());
    app_->tick(frameTime);
    if (!window_) return;
    // The player's hands stay off: the script alone plays.
    window_->pump(engine(), false);
    window_->drawAndShow(engine());
    if (options_.glDebug)
        if (std::string e = window_->takeGlErrors(); !e.empty())
            throw ScriptError{"GL error in frame " + std::to_string(engine().frameCount()) + ": " +
                              e};
}

void ScriptSession::report(std::ostream& to, const std::string& message) const {
    to << options_.script.string() << ':' << line << ": " << message << '\n';
}

void ScriptSession::fail(const std::string& what, const std::string& actual) {
    ++failures_;
    report(out, "expected " + what + ", got " + actual);
}

void ScriptSession::launch() {
    setupPrefs_.reset();
    AppOptions o;
    o.contentDir = options_.contentDir;
    o.dataDir = dataDir_;
    o.seed = options_.seed;
    o.hostPresent = hostPresent;
    if (options_.window) {
        GameWindow::Options w;
        w.width = windowWidth;
        w.height = windowHeight;
        w.vsync = false;  // frames are the script's, not the display's
        w.resizable = false;
        w.glDebug = options_.glDebug;
        w.contentDir = options_.contentDir;
        std::string error;
        window_ = GameWindow::open(w, error);
        if (!window_) throw ScriptError{"cannot open the window: " + error};
        o.renderWorld = &window_->renderer();
        o.hostScreen = &window_->hostOverlay();
    }
    app_ = std::make_unique<Application>(o, log);
    app_->host().settings() = hostSettings_;
    if (!app_->start(frameTime)) throw ScriptError{"the app could not start (see the log)"};
    if (window_) window_->drawAndShow(engine());
}

void ScriptSession::relaunch() {
    for (auto& u : engine().openedURLs())
        openedBefore.push_back(u);
    quitBefore = quitBefore || engine().quitRequested();
    app_->stop();
    if (!app_->start(frameTime)) throw ScriptError{"the app could not start again (see the log)"};
}

void ScriptSession::needLaunched(const std::string& command) const {
    if (!app_ || !app_->running())
        throw ScriptError{"\"" + command + "\" needs a launched app (use launch first)"};
}

SqlitePreferences& ScriptSession::prefs() {
    if (app_ && app_->running()) return *app_->preferences();
    if (!setupPrefs_)
        setupPrefs_ = std::make_unique<SqlitePreferences>(dataDir_, log, obscuringKeySetting());
    return *setupPrefs_;
}

}  // namespace curbside
