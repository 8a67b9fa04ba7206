#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/LogDigest.h"
#include "app/SavedValues.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/host/ScriptedHost.h"
#include "platform/window/InputCapture.h"

namespace curbside {

class Application;
class Engine;

/// Writes a session down as an automation script that replays it frame for frame, in the
/// window or headless (docs/AUTOMATION.md, "Recordings"): first what it starts from (the seed,
/// the host's answers, the window's size, every saved value, the first frame's length), then,
/// in order, every frame's measured duration (`frames-of`, exact to the bit) and everything
/// handed to the game between them (keys, held keys, controls and a pad's stick as the
/// game's Input gets them, the mouse and fingers as the pointer router gets them, script lines
/// such as `press` that act on the game), every second an `expect replay` line with the log so
/// far and the player's car, and at the end `expect` lines for the state reached, every saved
/// value the session changed among them.
///
/// The body is kept in memory for the whole session (up to 110 kB a minute of busy play), so a
/// recording started late (F9) still starts at the launch, the only state a replay can start
/// from. Files opened on it get the header and the body so far at once, then what is added
/// as flush() is called; a session that dies leaves a file that replays up to its last flush.
class SessionRecorder : public InputCapture {
  public:
    /// What the session starts from.
    struct Start {
        std::uint64_t seed = 1;
        ScriptedHost::Settings host;
        bool hostPresent = true;
        /// The host's screens were there (the window's, or a headless script's `host screens`):
        /// a video then holds the game, and its lines are in the log.
        bool hostScreens = true;
        int width = 1280, height = 720;         ///< the window's drawable, in pixels
        double firstFrame = 1.0 / 60.0;         ///< seconds: the frame the launch runs
        std::vector<SavedValues::Saved> saved;  ///< every saved value at the launch
    };
    /// What a replay is checked against (`expect replay`) every second of the session and at
    /// its end: the log so far and the player's car, where it is and how fast it goes.
    struct Checkpoint {
        LogDigest log;            ///< the replayable log lines since the launch
        std::optional<Vec3> car;  ///< the player's car (tag "Player", a VehicleController); none
        float carKmh = 0;         ///< its speedKmh
    };
    /// What the session reached, for the closing `expect` lines.
    struct Ending {
        std::string scene;
        std::optional<float> coins;  ///< the obscured "ToplamPara"; none when not saved
        std::uint64_t frameCount = 0;
        double realtime = 0;                    ///< seconds
        std::vector<std::string> log;           ///< the last few replayable log lines, oldest first
        std::optional<Checkpoint> check;        ///< none when the app was not running
        std::vector<SavedValues::Saved> saved;  ///< every saved value at the end
    };
    /// How many of the last log lines the ending expects.
    static constexpr std::size_t kLogLines = 5;
    /// Frame durations on one `frames-of` line (runs of equal ones count once).
    static constexpr int kFramesPerLine = 30;
    /// Seconds of the frames' real time between two checkpoints.
    static constexpr double kCheckpointSeconds = 1.0;
    /// How far a replay's car may be from the recorded place (metres) and speed (km/h): a
    /// replay reaches the same bits, so anything more is a replay gone another way.
    static constexpr float kPlaceTolerance = 0.001f, kSpeedTolerance = 0.001f;

    /// The checkpoint of `engine` now, with `log` the replayable log since the launch.
    static Checkpoint checkpointOf(const Engine& engine, const LogDigest& log);
    /// The words after `expect replay`: `log N HEX` and `car X Y Z KMH` when there is a car.
    static void appendCheckpoint(std::string& to, const Checkpoint& check);

    SessionRecorder();
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// Starts the recording at a launch: the header. The body starts empty.
    void begin(const Start& start);
    /// The running game's input, to leave out what would change nothing (a key held again
    /// by the keyboard's repeat, a control set to the value it has). Null: everything is kept.
    void attach(const Input* input) { input_ = input; }

    void keyPressed(KeyCode key) override;
    void keyHeld(KeyCode key, bool held) override;
    void controlSet(std::string_view name, float value) override;
    void stickSet(float x) override;
    void pointerDown(int pointer, float x, float y) override;
    void pointerMoved(int pointer, float x, float y) override;
    void pointerUp(int pointer, float x, float y) override;
    void resized(int width, int height) override;

    /// A script line that acts on the game, kept as it is (`press @Buy`, `relaunch`).
    void line(std::string_view text);
    /// One frame of `seconds` of real time, run after everything told so far.
    void frame(double seconds);
    /// After the frame ran (and its log lines were noted): every kCheckpointSeconds of frames,
    /// an `expect replay` line with the state `engine` reached.
    void afterFrame(const Engine& engine);

    /// Takes in the log lines written since the last call (from the launch on): the
    /// replayable ones (LogDigest::replayable) count towards the checkpoints, and the last
    /// few are kept for the ending.
    void noteLog(std::span<const Log::Line> lines);
    /// The last replayable log lines noted so far, oldest first.
    const std::vector<std::string>& lastLogLines() const { return tail_; }
    /// The state `app` (running) has reached, with the log lines noted so far.
    Ending ending(Application& app) const;

    /// Starts writing the recording to `file`: the header and the body so far. Returns its
    /// handle, or -1 with `error`. A new file is written in place (a session that dies leaves
    /// it as far as it was flushed). An existing file is never written into: the recording
    /// goes to a partial file beside it (`NAME.partial-XXXXXX.EXT`), which replaces it whole
    /// when the recording is closed, and `notice` says so (empty otherwise); a session that
    /// dies leaves the file as it was and the partial one beside it. A folder is refused.
    int open(const std::filesystem::path& file, std::string& error, std::string& notice);
    /// Writes what was added since the last flush to every open file.
    void flush();
    /// Ends the file with the ending's `expect` lines and closes it (a partial file then
    /// replaces the one it was for); false, with `error` naming what and where the recording
    /// is, when any write to it failed.
    bool close(int handle, const Ending& ending, std::string& error);
    /// The whole recording as it stands, ended with `ending`.
    std::string script(const Ending& ending);

    /// Bytes of the body so far.
    std::size_t bodySize() const { return body_.size(); }

  private:
    struct File {
        std::ofstream out;
        std::size_t written = 0;       ///< bytes of the body already in it
        std::filesystem::path path;    ///< where it is written
        std::filesystem::path target;  ///< the file it replaces when closed; empty: none
    };
    /// Closes the open run of equal frames into the body.
    void endRun();
    /// Closes the run and the `frames-of` line: an event line comes next.
    void endFrames();
    void event(std::string_view text);
    void pointerLine(const char* action, int pointer, float x, float y);
    std::string footer(const Ending& ending) const;

    std::string header_;
    std::vector<SavedValues::Saved> start_;  ///< the saved values at the launch
    std::string body_;
    const Input* input_ = nullptr;
    double runSeconds_ = 0;
    std::int64_t runCount_ = 0;  ///< frames in the open run; 0: none
    bool inFrames_ = false;      ///< the body's last line is an unfinished `frames-of`
    int entriesOnLine_ = 0;
    int lastMove_ = -1;           ///< the body ends with a move of this pointer; -1: it does not
    std::size_t lastMoveAt_ = 0;  ///< where that line starts
    std::vector<std::string> tail_;
    LogDigest log_;
    double sinceCheck_ = 0;  ///< seconds of frames since the last checkpoint
    std::vector<std::unique_ptr<File>> files_;
};

}  // namespace curbside
