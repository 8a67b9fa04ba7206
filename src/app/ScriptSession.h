#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/AutomationRunner.h"
#include "app/HeadlessPointer.h"
#include "app/LogDigest.h"
#include "app/ScriptCommand.h"
#include "app/ValuePath.h"
#include "platform/base/Log.h"
#include "platform/host/ScriptedHost.h"

namespace curbside {

class DesktopSettings;
class GameWindow;
class HostOverlay;
class SessionRecorder;
class SqlitePreferences;

/// What the commands of one script play share: the app (launched, relaunched, stopped at the
/// end), the saved stores before launch, the frame time, the cursors of the `expect` commands
/// that search forwards, where failures and notes are written, the pointer (the window's, or
/// headless one laid out for the `window` size) and, with Options::record, the recording of
/// the session (SessionRecorder), ended with the state reached when the session ends.
class ScriptSession {
  public:
    /// `dataDir` holds the saved stores; `options` must outlive the session.
    ScriptSession(const AutomationRunner::Options& options, std::filesystem::path dataDir,
                  std::ostream& output, std::ostream& errors);
    /// Ends the app normally and closes the stores, so that the data folder can go.
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    /// The script's folder: where a relative file it names is.
    std::filesystem::path scriptFolder() const { return options_.script.parent_path(); }
    /// Writes `FILE:LINE: message` for the line being played.
    void report(std::ostream& to, const std::string& message) const;
    /// A failed expectation: reported on standard output, and the script goes on.
    void fail(const std::string& what, const std::string& actual);
    int failures() const { return failures_; }

    /// Starts the app on the session's data, with the host settings given so far.
    void launch();
    /// Ends the app normally and starts it again on the same data; links opened and a quit
    /// asked for before still count for `expect opened` and `expect quit`.
    void relaunch();
    bool launched() const { return app_ != nullptr; }
    /// Throws unless the app is running: `command` names what wanted it.
    void needLaunched(const std::string& command) const;
    /// The app, once launched (it may have failed to start).
    Application& app() { return *app_; }
    Engine& engine() { return app_->engine(); }
    /// Resolves the script's paths in the running app.
    ValuePath paths() { return ValuePath(app_->registry(), app_->engine()); }
    /// Runs one frame of `frameTime` seconds; in the window it is drawn too.
    void frame() { frame(frameTime); }
    /// Runs one frame of `seconds` (a recording's measured one).
    void frame(double seconds);

    /// The mouse and fingers (pointer 0 the mouse, 1 to 10 the fingers), in window pixels,
    /// queued in the engine's input for the next frame, which routes them through the window's
    /// router or, headless, one over what the engine shows then. Through these, so that a
    /// recording sees them.
    void pointerDown(int pointer, float x, float y);
    void pointerMove(int pointer, float x, float y);
    void pointerUp(int pointer, float x, float y);
    /// Where the pointer was last put down, moved to or let go (0, 0 before that).
    float pointerX(int pointer) const;
    float pointerY(int pointer) const;
    /// The window's (or headless, the layout's) size changes, after launch.
    void resize(int width, int height);
    /// A line of the script that acts on the game, for the recording (nothing when none).
    void recordLine(const ScriptCommand::Words& words);
    /// The player's settings the session plays with (its --config-dir's, else its data
    /// folder's), once launched.
    DesktopSettings* settings() { return settings_.get(); }
    /// The game's window, once launched in one; null headless.
    GameWindow* window() { return window_.get(); }
    bool inWindow() const { return options_.window; }
    /// The running app's stores, or before launch the same files opened directly.
    SqlitePreferences& prefs();
    /// The replayable log lines written since the launch, as a recording's `expect replay`
    /// counts them.
    const LogDigest& logDigest();
    /// The host's settings: the running host's, or before launch the ones it will get.
    ScriptedHost::Settings& hostSettings() {
        return app_ ? app_->host().settings() : hostSettings_;
    }

    int line = 0;  ///< the script line being played, from 1
    std::ostream& out;
    std::ostream& err;
    Log log;
    double frameTime = 1.0 / 60.0;  ///< seconds of real time per frame
    bool hostPresent = true;
    std::uint64_t seed;         ///< the engine's random generator: --seed, or the script's `seed`
    bool hostScreens = false;   ///< headless: the host's screens are kept, undrawn (`host screens`)
    std::size_t logCursor = 0;  ///< `expect log` searches from this log line
    std::size_t hostCursor = 0;                  ///< `expect hostcall` searches from this host call
    std::size_t adCursor = 0;                    ///< `expect adcall` searches from this ads request
    std::vector<std::string> openedBefore;       ///< links opened by earlier launches
    bool quitBefore = false;                     ///< an earlier launch asked to quit
    int windowWidth = 1280, windowHeight = 720;  ///< `window W H`, before launch
    /// An `expect replay` failed: the replay went another way, and later ones are not checked.
    bool replayDiverged = false;

  private:
    struct Place {
        float x = 0, y = 0;
    };
    void place(int pointer, float x, float y);
    Place placeOf(int pointer) const;
    /// Reads the session's settings file (DesktopSettings), for a launch.
    void openSettings();
    /// Ends the recording with the state reached and writes it out.
    void finishRecording();
    /// Hands the recorder the log lines written since it last had them.
    void noteLogForRecording();

    const AutomationRunner::Options& options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<DesktopSettings> settings_;  ///< outlives the window and the app
    std::unique_ptr<GameWindow> window_;  ///< outlives the app: its renderer hears the shutdown
    std::unique_ptr<Application> app_;
    std::unique_ptr<SqlitePreferences> setupPrefs_;  ///< pref writes before launch
    ScriptedHost::Settings hostSettings_;
    int failures_ = 0;
    std::unique_ptr<HostOverlay> headlessOverlay_;  ///< `host screens` headless
    HeadlessPointer headlessPointer_;
    std::array<Place, PointerRouter::kPointers> pointerAt_{};  ///< as the script left them
    std::unique_ptr<SessionRecorder> recorder_;  ///< with Options::record, from launch
    int recordFile_ = -1;
    std::size_t recordedLog_ = 0;  ///< log lines the recorder has had
    LogDigest logDigest_;          ///< of the log since the launch
    std::size_t digestedLog_ = 0;  ///< log lines in logDigest_
};

}  // namespace curbside
