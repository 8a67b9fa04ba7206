/*
 * Builds a replayable script in memory, made of a header with the starting values, a body of
 * frames and events and a footer of expectations, and writes it to the files opened for it. Equal
 * frame durations gather in a pending run, which has to be written out before another line is
 * added, or the order of play would change. begin() comes before open(), which writes the header
 * at once. Files share one body and keep their own offset into it, and close() adds the footer.
 */
#include "app/SessionRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "app/Application.h"
#include "app/ScriptWords.h"
#include "core/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {

// A recording's body grows by up to 1.8 kB a second of busy play (bench/RecordingBench.cpp);
// this much up front keeps the string from moving during the first half hour or so.
constexpr std::size_t kBodyReserve = std::size_t(4) << 20;

// The router's pointers as the script's `pointer` command names them: the mouse, fingers 0 to 9.
void appendPointer(std::string& to, int pointer) {
    // Router pointer 1 is written as 0 and pointer 10 as 9.
    if (pointer == 0)
        to += "mouse";
    else
        to += std::to_string(pointer - 1);
}

// What a control of Input is called by the script's `input` command; null for one the
// script cannot set.
const char* inputName(std::string_view control) {
    // Returns the list's own literal, which ends in a null as the view need not. The stick is not
    // listed because stickSet() writes its line itself.
    for (const char* name : {"gas", "brake", "handbrake", "left", "right", "wheel"})
        if (control == name) return name;
    return nullptr;
}

}  // namespace

SessionRecorder::SessionRecorder() {
    body_.reserve(kBodyReserve);
}

SessionRecorder::~SessionRecorder() = default;

void SessionRecorder::begin(const Start& s) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::string h;
    h += "# A Curbside session recorded ";
    h += stamp;
    h += ". Replay it with\n#   curbside --script FILE            (in the window)\n"
         "#   curbside --headless --script FILE (without one)\n";
    h += "# It starts from the saved values below in whatever data folder it is given.\n";
    h += "seed " + std::to_string(s.seed) + "\n";
    h += "window " + std::to_string(s.width) + " " + std::to_string(s.height) + "\n";
    if (s.hostScreens) h += "host screens\n";
    if (!s.hostPresent) h += "host absent\n";
    h += "host channel " + ScriptWords::word(s.host.channel) + "\n";
    h += "host age " + std::to_string(s.host.age) + "\n";
    h += std::string("host reward ") + (s.host.reward ? "true" : "false") + "\n";
    h += std::string("host video ") + (s.host.videoCompletes ? "complete" : "cancel") + "\n";
    h += "host reward-delay " + ScriptWords::number(s.host.rewardDelay) + "\n";
    h += "frametime " + ScriptWords::number(s.firstFrame) + "\n";
    // Erasing first keeps values that only the replay's data folder has from mixing with the
    // recorded ones. Both steps stand before launch, so the app starts on them.
    h += "pref erase\n";
    for (const SavedValues::Saved& v : s.saved)
        h += SavedValues::prefLine(v) + "\n";
    h += "launch\n";
    header_ = std::move(h);
    // Kept so that footer() can state what changed since the start.
    start_ = s.saved;
    body_.clear();
    runCount_ = 0;
    inFrames_ = false;
    entriesOnLine_ = 0;
    lastMove_ = -1;
    tail_.clear();
    log_ = {};
    sinceCheck_ = 0;
}

// Writes the pending run as one entry: 600 frames of 0.5 s become 0.5*600, a single one just 0.5.
// A count of 0 means that nothing is pending. The frames-of line is opened by its first entry and
// closed once it holds kFramesPerLine of them.
void SessionRecorder::endRun() {
    if (runCount_ == 0) return;
    if (!inFrames_) {
        body_ += "frames-of";
        inFrames_ = true;
        entriesOnLine_ = 0;
    }
    body_ += ' ';
    ScriptWords::appendNumber(body_, runSeconds_);
    if (runCount_ > 1) {
        body_ += '*';
        body_ += std::to_string(runCount_);
    }
    runCount_ = 0;
    if (++entriesOnLine_ >= kFramesPerLine) {
        body_ += '\n';
        inFrames_ = false;
    }
}

// The run goes out first, then the line break. Without this an event would end up on the frames-of
// line, or ahead of frames that were played before it.
void SessionRecorder::endFrames() {
    endRun();
    if (inFrames_) {
        body_ += '\n';
        inFrames_ = false;
    }
}

void SessionRecorder::frame(double seconds) {
    // A frame has now seen the last move, so a later move may not replace it.
    lastMove_ = -1;
    sinceCheck_ += seconds;
    // Equal durations (a script's fixed frame time) are one run: "0.016666666666666666*600".
    if (runCount_ > 0 && seconds == runSeconds_) {
        ++runCount_;
        return;
    }
    // The comparison is exact: a duration that differs in its last bit starts a run of its own.
    endRun();
    runSeconds_ = seconds;
    runCount_ = 1;
}

void SessionRecorder::afterFrame(const Engine& engine) {
    if (sinceCheck_ < kCheckpointSeconds) return;
    // The excess is dropped, not carried over, so at least kCheckpointSeconds of frame time lie
    // between two checkpoints.
    sinceCheck_ = 0;
    endFrames();
    lastMove_ = -1;
    body_ += "expect replay ";
    appendCheckpoint(body_, checkpointOf(engine, log_));
    body_ += '\n';
}

// Without a Player object, or without a VehicleController on it, the car part stays empty and
// appendCheckpoint() stops after the log part.
SessionRecorder::Checkpoint SessionRecorder::checkpointOf(const Engine& engine,
                                                          const LogDigest& log) {
    Checkpoint c;
    c.log = log;
    if (GameObject* player = engine.findAnyByTag("Player"))
        if (auto* car = player->getComponent<VehicleController>()) {
            c.car = player->transform().position();
            c.carKmh = car->speedKmh;
        }
    return c;
}

void SessionRecorder::appendCheckpoint(std::string& to, const Checkpoint& c) {
    to += "log ";
    to += std::to_string(c.log.lines());
    to += ' ';
    c.log.appendHex(to);
    if (!c.car) return;
    to += " car";
    // These are floats and take the float overload, which keeps the line short. A car at 1.5, 0,
    // -3 doing 42 gives "car 1.5 0 -3 42".
    for (float v : {c.car->x, c.car->y, c.car->z, c.carKmh}) {
        to += ' ';
        ScriptWords::appendNumber(to, v);
    }
}

// Pending frames go first, so the event replays between the same two frames. The text must not
// contain a line break.
void SessionRecorder::event(std::string_view text) {
    endFrames();
    lastMove_ = -1;
    body_ += text;
    body_ += '\n';
}

void SessionRecorder::line(std::string_view text) {
    event(text);
}

void SessionRecorder::keyPressed(KeyCode key) {
    std::string name = Input::keyName(key);
    if (name.empty()) return;  // a key the game has no name for does nothing in it either
    event("key " + name);
}

void SessionRecorder::keyHeld(KeyCode key, bool held) {
    // Compares with the state the input has now, so the call has to come before the input changes.
    // A repeat is dropped; with no input attached nothing is taken for a repeat.
    if (input_ && input_->getKey(key) == held) return;
    std::string name = Input::keyName(key);
    if (name.empty()) return;
    event("hold " + name + (held ? " down" : " up"));
}

void SessionRecorder::controlSet(std::string_view name, float value) {
    if (input_ && input_->control(name) == value) return;
    const char* word = inputName(name);
    if (!word) return;
    std::string text = std::string("input ") + word + " ";
    ScriptWords::appendNumber(text, double(value));
    event(text);
}

void SessionRecorder::stickSet(float x) {
    if (input_ && input_->stick() == x) return;
    std::string text = "input stick ";
    ScriptWords::appendNumber(text, double(x));
    event(text);
}

// Leaves endFrames() to the callers, because pointerMoved() needs the offset at which this line
// starts. A mouse press gives "pointer down mouse 640 360".
void SessionRecorder::pointerLine(const char* action, int pointer, float x, float y) {
    body_ += "pointer ";
    body_ += action;
    body_ += ' ';
    appendPointer(body_, pointer);
    body_ += ' ';
    // Through double: the float's exact value, which reads back to the same float.
    ScriptWords::appendNumber(body_, double(x));
    body_ += ' ';
    ScriptWords::appendNumber(body_, double(y));
    body_ += '\n';
}

void SessionRecorder::pointerDown(int pointer, float x, float y) {
    endFrames();
    lastMove_ = -1;
    pointerLine("down", pointer, x, y);
}

void SessionRecorder::pointerMoved(int pointer, float x, float y) {
    // Moves of one pointer with nothing between them: only the last one tells (a move sets
    // where the pointer is and where a held wheel is turned to, whatever it set before).
    if (lastMove_ == pointer) {
        // Cuts the earlier move off the end of the body: of moves to 10 5 and then 12 6 only the
        // second stays. This holds only while that move is the last line, so other writers set
        // lastMove_ to -1, which matches no pointer.
        body_.resize(lastMoveAt_);
    } else {
        endFrames();
        // Taken after the pending frames are written, so that cutting back to it leaves them in
        // place.
        lastMoveAt_ = body_.size();
    }
    pointerLine("move", pointer, x, y);
    lastMove_ = pointer;
}

void SessionRecorder::pointerUp(int pointer, float x, float y) {
    endFrames();
    lastMove_ = -1;
    pointerLine("up", pointer, x, y);
}

void SessionRecorder::resized(int width, int height) {
    event("resize " + std::to_string(width) + " " + std::to_string(height));
}

// The digest takes in all replayable lines, while tail_ keeps just the last kLogLines of them for
// the footer, dropping the oldest when full.
void SessionRecorder::noteLog(std::span<const Log::Line> lines) {
    for (const Log::Line& l : lines) {
        if (!LogDigest::replayable(l.text)) continue;
        log_.add(l.text);
        if (tail_.size() >= kLogLines) tail_.erase(tail_.begin());
        tail_.push_back(l.text);
    }
}

SessionRecorder::Ending SessionRecorder::ending(Application& app) const {
    Ending e;
    Engine& engine = app.engine();
    e.scene = engine.activeSceneName();
    e.frameCount = engine.frameCount();
    e.realtime = engine.realtime();
    if (SqlitePreferences* prefs = app.preferences()) {
        ObscuredPreferenceStore& store = prefs->obscured();
        // A missing value leaves e.coins empty, which the footer writes as "missing" and so tells
        // apart from 0.
        if (store.kindOf(keys::kCoins) != PrefKind::Missing) e.coins = store.getFloat(keys::kCoins);
    }
    e.log = tail_;
    e.check = checkpointOf(engine, log_);
    if (SqlitePreferences* prefs = app.preferences()) e.saved = SavedValues::read(*prefs);
    return e;
}

std::string SessionRecorder::footer(const Ending& e) const {
    std::string f = "# Where the session ended.\n";
    // Empty when the ending was not read from an app.
    if (e.check) {
        f += "expect replay ";
        appendCheckpoint(f, *e.check);
        f += "\n";
    }
    f += "expect scene " + ScriptWords::word(e.scene) + "\n";
    f += "expect pref obscured " + std::string(keys::kCoins) + " ";
    f += e.coins ? ScriptWords::number(double(*e.coins)) : std::string("missing");
    f += "\n";
    for (const std::string& line : SavedValues::changes(start_, e.saved))
        f += line + "\n";
    f += "expect value Engine.frameCount " + std::to_string(e.frameCount) + "\n";
    f += "expect value Engine.realtime " + ScriptWords::number(e.realtime) + "\n";
    // Oldest first, since `expect log` searches forwards from its cursor.
    for (const std::string& l : e.log)
        f += "expect log " + ScriptWords::quoted(l) + "\n";
    return f;
}

// Returns the handle for close(), the index in files_, or -1 with the reason in `error`. An
// existing recording is left as it is until close().
int SessionRecorder::open(const std::filesystem::path& file, std::string& error,
                          std::string& notice) {
    namespace fs = std::filesystem;
    notice.clear();
    auto f = std::make_unique<File>();
    std::error_code ec;
    // The result is not looked at here: if the folder could not be made, creating the file below
    // fails and reports it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (fs::is_directory(file, ec)) {
        error = "cannot write " + file.string() + ": it is a folder";
        return -1;
    }
    // A new file is made here and now, exclusively: one that appeared meanwhile is not ours.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // The descriptor only claims the name; the stream further down opens the path itself.
    if (fd >= 0) {
        ::close(fd);
        f->path = file;
    } else if (errno == EEXIST) {
        // Beside it, under a name of its own: NAME.partial-XXXXXX.EXT.
        std::string ext = file.extension().string();
        // The extension stays last, and mkstemps is told its length so that it fills in the X's
        // before it: game.txt gives game.partial-XXXXXX.txt with a suffix of 4. The same folder
        // also lets close() put the file in place by a rename.
        std::string tmpl =
            (file.parent_path() / (file.stem().string() + ".partial-XXXXXX" + ext)).string();
        fd = mkstemps(tmpl.data(), int(ext.size()));
        if (fd < 0) {
            error = "cannot write beside " + file.string() + " (" +
                    std::generic_category().message(errno) + ")";
            return -1;
        }
        ::close(fd);
        f->path = tmpl;
        // A target that is not empty is what tells close() to rename.
        f->target = file;
        notice = file.string() +
                 " exists: the recording replaces it when it ends (until then "
                 "it is written to " +
                 tmpl + ")";
    } else {
        error =
            "cannot write " + file.string() + " (" + std::generic_category().message(errno) + ")";
        return -1;
    }
    f->out.open(f->path, std::ios::binary | std::ios::trunc);
    if (!f->out) {
        error = "cannot write " + f->path.string();
        fs::remove(f->path, ec);  // the empty file made above
        return -1;
    }
    // The header goes in first; flush() then adds the body recorded so far.
    f->out << header_;
    files_.push_back(std::move(f));
    flush();
    return int(files_.size()) - 1;
}

void SessionRecorder::flush() {
    // What is flushed stays: a later move of the same pointer no longer replaces it.
    lastMove_ = -1;
    for (auto& f : files_) {
        if (!f || !f->out.is_open()) continue;
        // Writes what this file has not had yet: at offset 1000 of a 1500-byte body, the last 500
        // bytes. A run still pending is not in the body and waits for endFrames().
        f->out.write(body_.data() + f->written, std::streamsize(body_.size() - f->written));
        f->out.flush();
        f->written = body_.size();
    }
}

bool SessionRecorder::close(int handle, const Ending& ending, std::string& error) {
    if (handle < 0 || std::size_t(handle) >= files_.size() || !files_[std::size_t(handle)]) {
        error = "no such recording";
        return false;
    }
    // Brings the last frames into the body and the body into the file, ahead of the footer.
    endFrames();
    flush();
    File& f = *files_[std::size_t(handle)];
    f.out << footer(ending);
    f.out.close();
    // Stream errors stick, so this one check after closing also covers the earlier writes.
    bool ok = !f.out.fail();
    if (!ok) {
        error = "cannot write " + f.path.string();
    } else if (!f.target.empty()) {
        std::error_code ec;
        // Reached only when the writing succeeded, so a failed one does not replace the old
        // recording.
        std::filesystem::rename(f.path, f.target, ec);
        if (ec) {
            ok = false;
            error = "cannot replace " + f.target.string() + " (" + ec.message() +
                    "): the recording is in " + f.path.string();
        }
    }
    // The slot is emptied, not removed, so other handles keep their index, and closing this one
    // again gives "no such recording".
    files_[std::size_t(handle)].reset();
    return ok;
}

// Gives the whole recording as text and leaves the files open; frames that follow start a new
// frames-of line.
std::string SessionRecorder::script(const Ending& ending) {
    endFrames();
    return header_ + body_ + footer(ending);
}

}  // namespace curbside
