/*
 * Carries one script's play from the saved stores through launch and relaunch to teardown, and
 * passes pointer input to the recorder before the engine. launch() hands the values gathered so
 * far to the recorder's header, the window or headless pointer, and the app, so the script has to
 * set them first. From then on frame() drives recorder, overlay, app and window in a fixed order.
 * The log is read through two separate cursors, one for the recorder and one for the digest, and
 * both start at the log's length at launch.
 */
#include "app/ScriptSession.h"

#include <ostream>

#include "app/DesktopSettings.h"
#include "app/EraseTexts.h"
#include "app/HostWording.h"
#include "app/SavedValues.h"
#include "app/ScriptError.h"
#include "app/ScriptWords.h"
#include "app/SessionRecorder.h"
#include "app/StopSignals.h"
#include "platform/settings/SettingsFile.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/window/GameWindow.h"
#include "platform/window/HostOverlay.h"

namespace curbside {

ScriptSession::ScriptSession(const AutomationRunner::Options& options,
                             std::filesystem::path dataDir, std::ostream& output,
                             std::ostream& errors)
    : out(output),
      err(errors),
      seed(options.seed),
      options_(options),
      dataDir_(std::move(dataDir)) {
    log.setEcho(!options.quietLog);
}

ScriptSession::~ScriptSession() {
    // The ending is read only from a running app, so the recording has to be closed before the
    // stop.
    finishRecording();
    if (app_) app_->stop();
    app_.reset();
    // The settings are destroyed after this body, later than the window, so they are told first
    // that there is no window any more.
    if (settings_) settings_->attachWindow(nullptr, true);
    window_.reset();
    setupPrefs_.reset();
}

void ScriptSession::frame(double seconds) {
    // A long `wait` or `listen` stops at the frame where SIGTERM or SIGINT came.
    StopSignals::check();
    // The duration goes in before the tick and the pump, so input that the window reports during
    // this frame is written after it and replays ahead of the next one.
    if (recorder_) recorder_->frame(seconds);
    // A script's keys were pressed between frames, after the last pump.
    if (window_)
        window_->answerBackOnOverlay(engine());
    else if (headlessOverlay_)
        GameWindow::answerBack(*headlessOverlay_, engine());
    app_->tick(seconds);
    if (recorder_) {
        // The checkpoint that afterFrame() may write holds the log digest, so this frame's lines
        // must be in it by then.
        noteLogForRecording();
        recorder_->afterFrame(engine());
    }
    if (!window_) return;
    // The player's hands stay off: the script alone plays.
    window_->pump(engine(), false);
    window_->drawAndShow(engine());
    if (options_.glDebug)
        if (std::string e = window_->takeGlErrors(); !e.empty())
            throw ScriptError{"GL error in frame " + std::to_string(engine().frameCount()) + ": " +
                              e};
}

// Recorder, remembered place and engine get the same numbers, so the recorded line replays as the
// same event. Needs a launched app, as do the move and the release.
void ScriptSession::pointerDown(int pointer, float x, float y) {
    if (recorder_) recorder_->pointerDown(pointer, x, y);
    place(pointer, x, y);
    engine().input().pointerDown(pointer, x, y);
}

void ScriptSession::pointerMove(int pointer, float x, float y) {
    if (recorder_) recorder_->pointerMoved(pointer, x, y);
    place(pointer, x, y);
    engine().input().pointerMove(pointer, x, y);
}

void ScriptSession::pointerUp(int pointer, float x, float y) {
    if (recorder_) recorder_->pointerUp(pointer, x, y);
    place(pointer, x, y);
    engine().input().pointerUp(pointer, x, y);
}

// A pointer outside 0 to kPointers - 1 leaves the array untouched, and placeOf() answers 0, 0 for
// it.
void ScriptSession::place(int pointer, float x, float y) {
    if (pointer >= 0 && pointer < PointerRouter::kPointers)
        pointerAt_[std::size_t(pointer)] = {x, y};
}

ScriptSession::Place ScriptSession::placeOf(int pointer) const {
    return pointer >= 0 && pointer < PointerRouter::kPointers ? pointerAt_[std::size_t(pointer)]
                                                              : Place{};
}

float ScriptSession::pointerX(int pointer) const {
    return placeOf(pointer).x;
}

float ScriptSession::pointerY(int pointer) const {
    return placeOf(pointer).y;
}

void ScriptSession::resize(int width, int height) {
    if (window_) {
        // The window tells the recording itself, as a player's resize would.
        window_->setSize(width, height);
        return;
    }
    if (recorder_) recorder_->resized(width, height);
    // Kept for relaunch(), which gives the restarted engine this size again. Headless pointer,
    // overlay and engine have to agree on it, since positions are in window pixels.
    windowWidth = width;
    windowHeight = height;
    headlessPointer_.setWindowSize(width, height);
    if (headlessOverlay_) headlessOverlay_->setWindowSize(width, height);
    engine().setScreenSize(width, height);
}

// Rebuilds the line from its tokens with single spaces between them. Quoted words get their quotes
// back, because "12" in quotes is text while a bare 12 is a number.
void ScriptSession::recordLine(const ScriptCommand::Words& words) {
    if (!recorder_) return;
    std::string text;
    for (const ScriptLexer::Token& t : words) {
        if (!text.empty()) text += ' ';
        text += t.quoted ? ScriptWords::quoted(t.text) : t.text;
    }
    recorder_->line(text);
}

void ScriptSession::report(std::ostream& to, const std::string& message) const {
    to << options_.script.string() << ':' << line << ": " << message << '\n';
}

void ScriptSession::fail(const std::string& what, const std::string& actual) {
    ++failures_;
    report(out, "expected " + what + ", got " + actual);
}

// The caller makes sure that there is a recorder. With 10 lines handed over and 13 in the log,
// subspan(10) passes the last three and the cursor moves to 13.
void ScriptSession::noteLogForRecording() {
    const auto& lines = log.lines();
    if (recordedLog_ < lines.size()) recorder_->noteLog(std::span(lines).subspan(recordedLog_));
    recordedLog_ = lines.size();
}

// Catches up when asked: the cursor stays between calls, so a line is added once however often the
// digest is checked.
const LogDigest& ScriptSession::logDigest() {
    const auto& lines = log.lines();
    for (; digestedLog_ < lines.size(); ++digestedLog_)
        logDigest_.add(lines[digestedLog_].text);
    return logDigest_;
}

void ScriptSession::launch() {
    // What a replay's log is checked against starts here, with the app's first line.
    recordedLog_ = digestedLog_ = log.size();
    logDigest_ = {};
    if (options_.record) {
        // What the session starts from, before the app's first frame writes anything.
        recorder_ = std::make_unique<SessionRecorder>();
        SessionRecorder::Start s;
        s.seed = seed;
        s.host = hostSettings_;
        s.hostPresent = hostPresent;
        s.hostScreens = options_.window || hostScreens;
        s.width = windowWidth;
        s.height = windowHeight;
        s.firstFrame = frameTime;
        // The app does not run yet, so prefs() opens the stores directly, unless an earlier
        // command already has.
        s.saved = SavedValues::read(prefs());
        recorder_->begin(s);
        std::string error, notice;
        recordFile_ = recorder_->open(*options_.record, error, notice);
        if (recordFile_ < 0) throw ScriptError{"--record: " + error};
        if (!notice.empty()) err << "curbside: --record: " << notice << "\n";
    }
    // Closes the directly opened stores before the app opens the same files.
    setupPrefs_.reset();
    openSettings();
    AppOptions o;
    o.settings = settings_.get();
    o.contentDir = options_.contentDir;
    o.dataDir = dataDir_;
    o.seed = seed;
    o.hostPresent = hostPresent;
    if (options_.window) {
        GameWindow::Options w;
        w.width = windowWidth;
        w.height = windowHeight;
        w.vsync = false;  // frames are the script's, not the display's
        w.resizable = false;
        w.glDebug = options_.glDebug;
        w.samples = options_.samples;
        std::string error;
        window_ = GameWindow::open(w, error);
        if (!window_) throw ScriptError{"cannot open the window: " + error};
        o.renderWorld = &window_->renderer();
        o.hostScreen = &window_->hostOverlay();
        o.pointer = &window_->pointer();
        window_->setCapture(recorder_.get());
        window_->setEraseTexts(&EraseTexts::of);
        settings_->attachWindow(window_.get(), true);
    } else {
        headlessPointer_.setWindowSize(windowWidth, windowHeight);
        if (hostScreens) {
            // The window's host screens without the window: they take the pointer and Escape
            // as they do there, so a recording replays the same without drawing them.
            headlessOverlay_ = std::make_unique<HostOverlay>();
            headlessOverlay_->setWindowSize(windowWidth, windowHeight);
            headlessPointer_.setOverlay(headlessOverlay_.get());
            o.hostScreen = headlessOverlay_.get();
        }
        o.pointer = &headlessPointer_;
    }
    // Window, overlay and pointer are made before this, because the options carry bare pointers to
    // them.
    app_ = std::make_unique<Application>(o, log);
    // The wording is looked up through app_ at the time of the call. relaunch() keeps the same
    // Application object, so the function need not be set again.
    if (HostOverlay* overlay = window_ ? &window_->hostOverlay() : headlessOverlay_.get())
        overlay->setWording(
            [this](std::string_view text) { return HostWording::of(app_->engine(), text); });
    headlessPointer_.setApp(app_.get());
    // Set between construction and start(), so the start already sees them. From here on
    // hostSettings() gives the app's settings, no longer this member.
    app_->host().settings() = hostSettings_;
    if (!app_->start(frameTime)) throw ScriptError{"the app could not start (see the log)"};
    if (recorder_) recorder_->attach(&engine().input());
    if (window_)
        window_->drawAndShow(engine());
    else
        engine().setScreenSize(windowWidth, windowHeight);
}

void ScriptSession::relaunch() {
    // Links and the quit request are taken from the ending run before it stops.
    for (auto& u : engine().openedURLs())
        openedBefore.push_back(u);
    quitBefore = quitBefore || engine().quitRequested();
    if (recorder_) {
        // The start's frame is as long as the script's frame time then.
        recorder_->line("frametime " + ScriptWords::number(frameTime));
        recorder_->line("relaunch");
        // Detached before the stop, so the recorder holds no pointer to the input while the app is
        // down.
        recorder_->attach(nullptr);
    }
    app_->stop();
    // A launch reads the settings file afresh, as the player's next launch would.
    openSettings();
    // openSettings() has destroyed the old object, which is why it runs after the stop and why app
    // and window are given the new one before the start.
    app_->options().settings = settings_.get();
    if (window_) settings_->attachWindow(window_.get(), true);
    if (!app_->start(frameTime)) throw ScriptError{"the app could not start again (see the log)"};
    if (recorder_) recorder_->attach(&engine().input());
    if (!window_) engine().setScreenSize(windowWidth, windowHeight);
}

void ScriptSession::openSettings() {
    // The settings of the script's own folder (or --config-dir's): never the player's. The
    // script's --msaa holds over them, and its window is its own size.
    DesktopSettings::Overrides overrides;
    // A negative count means that --msaa was not given; 0 is a choice and overrides the file.
    if (options_.samples >= 0) overrides.samples = options_.samples;
    settings_ = std::make_unique<DesktopSettings>(
        (options_.configDir ? *options_.configDir : dataDir_) / SettingsFile::kFileName, log,
        overrides);
}

// Does nothing without an open file, and clears the handle at the end, so a second call is
// harmless.
void ScriptSession::finishRecording() {
    if (!recorder_ || recordFile_ < 0) return;
    noteLogForRecording();
    SessionRecorder::Ending ending;
    // Without a running app, as after a failed start, the ending keeps its default values.
    if (app_ && app_->running()) ending = recorder_->ending(*app_);
    std::string error;
    // Reported and not thrown, since this runs inside the destructor.
    if (!recorder_->close(recordFile_, ending, error))
        err << "curbside: --record: " << error << "\n";
    recordFile_ = -1;
}

// The object alone is not enough: after a failed start app_ is set but the app does not run.
void ScriptSession::needLaunched(const std::string& command) const {
    if (!app_ || !app_->running())
        throw ScriptError{"\"" + command + "\" needs a launched app (use launch first)"};
}

// Without a running app the stores are opened at the first call and kept. launch() closes them, so
// a reference obtained before it must not be used afterwards.
SqlitePreferences& ScriptSession::prefs() {
    if (app_ && app_->running()) return *app_->preferences();
    if (!setupPrefs_)
        setupPrefs_ = std::make_unique<SqlitePreferences>(dataDir_, log, obscuringKeySetting());
    return *setupPrefs_;
}

}  // namespace curbside
