/*
 * Plays one script line on a session. execute() looks the first word up among the setup commands,
 * which need no launched app, and otherwise requires one and dispatches into the second table. A
 * table entry checks the number of words; its handler then parses them, throws ScriptError for one
 * it cannot use, and acts on the session. Commands that ask for time check the request against
 * shared limits and then step the session frame by frame. Lines that act directly on the game go
 * to the session's recording once they have played.
 */
#include "app/ScriptCommands.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "app/ScriptError.h"
#include "app/ScriptExpectations.h"
#include "app/ScriptSession.h"
#include "app/WindowCommands.h"
#include "platform/audio/WavWriter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {

using Words = ScriptCommand::Words;
constexpr auto takes = ScriptCommand::takes;
constexpr auto takesAtLeast = ScriptCommand::takesAtLeast;

constexpr const char* kPrefUsage =
    "pref plain int|string KEY VALUE, pref obscured int|float KEY VALUE, pref erase";
constexpr const char* kAwaitUsage = "await scene NAME [S] | await range VALUE MIN MAX [S]";

// A frame loop stops once the time passed is within this of the time asked for, so that
// 0.1 s at 1/60 s frames is six frames, not seven.
constexpr double kTimeSlack = 1e-9;

// host ...

void hostChannel(ScriptSession& session, const Words& w) {
    session.hostSettings().channel = w[2].text;
}

void hostAge(ScriptSession& session, const Words& w) {
    auto n = ScriptLexer::parseInt(w[2].text);
    if (!n) throw ScriptError{"host age takes a whole number, got \"" + w[2].text + "\""};
    session.hostSettings().age = static_cast<int>(*n);
}

void hostReward(ScriptSession& session, const Words& w) {
    session.hostSettings().reward = ScriptLexer::boolean(w[2]);
}

void hostVideo(ScriptSession& session, const Words& w) {
    if (w[2].text == "complete")
        session.hostSettings().videoCompletes = true;
    else if (w[2].text == "cancel")
        session.hostSettings().videoCompletes = false;
    else
        throw ScriptError{"host video takes complete or cancel, got \"" + w[2].text + "\""};
}

void hostRewardDelay(ScriptSession& session, const Words& w) {
    double s = ScriptLexer::number(w[2], "host reward-delay");
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(s >= 0 && s <= 3600))
        throw ScriptError{"host reward-delay takes 0 to 3600 seconds, got " + w[2].text};
    session.hostSettings().rewardDelay = s;
}

void hostScreens(ScriptSession& session, const Words&) {
    if (session.launched()) throw ScriptError{"host screens must come before launch"};
    session.hostScreens = true;
}

void hostAbsent(ScriptSession& session, const Words&) {
    if (session.launched()) throw ScriptError{"host absent must come before launch"};
    session.hostPresent = false;
}

void hostRewardMessage(ScriptSession& session, const Words&) {
    session.needLaunched("host reward-message");
    if (!session.hostPresent) throw ScriptError{"host reward-message: the host is absent"};
    session.app().host().sendReward();
}

// The counts include `host` and the setting's name: `host age 12` is three words, and its handler
// finds the value in w[2].
const ScriptCommand kHostSettings[] = {
    {"channel", takes(3), "host channel ID", hostChannel},
    {"age", takes(3), "host age N", hostAge},
    {"reward", takes(3), "host reward true|false", hostReward},
    {"video", takes(3), "host video complete|cancel", hostVideo},
    {"reward-delay", takes(3), "host reward-delay S", hostRewardDelay},
    {"screens", takes(2), "host screens", hostScreens},
    {"absent", takes(2), "host absent", hostAbsent},
    {"reward-message", takes(2), "host reward-message", hostRewardMessage},
};

// Commands allowed before launch.

void host(ScriptSession& session, const Words& w) {
    // Index 1 is the setting's name. The words are passed on whole, which is why the handlers
    // above count from `host`.
    ScriptCommand::dispatch(kHostSettings, 1, "host setting", session, w);
}

void pref(ScriptSession& session, const Words& w) {
    // The table lets through lines of 2 or 5 words. Two words that are not `pref erase` fall
    // through to the usage error below.
    if (w.size() == 2 && w[1].text == "erase") {
        session.prefs().plain().deleteAll();
        session.prefs().obscured().deleteAll();
        return;
    }
    if (w.size() != 5) throw ScriptError{std::string("usage: ") + kPrefUsage};
    const std::string& store = w[1].text;
    const std::string& type = w[2].text;
    const std::string& key = w[3].text;
    const ScriptLexer::Token& value = w[4];
    // Runs just in the two int branches, so a string or float value is not held to these rules. A
    // quoted "3" is refused, and so is 2147483648, one above the largest 32-bit value; the range
    // has to be tested before the cast, which would change the number.
    auto asInt = [&]() {
        auto v = ScriptLexer::parseInt(value.text);
        if (value.quoted || !v || *v < INT32_MIN || *v > INT32_MAX)
            throw ScriptError{"pref: \"" + value.text + "\" is not a 32-bit integer"};
        return static_cast<std::int32_t>(*v);
    };
    if (store == "plain") {
        if (type == "int")
            session.prefs().plain().setInt(key, asInt());
        else if (type == "string")
            session.prefs().plain().setString(key, value.text);
        else
            throw ScriptError{"pref plain takes int or string, got \"" + type + "\""};
    } else if (store == "obscured") {
        if (type == "int")
            session.prefs().obscured().setInt(key, asInt());
        else if (type == "float")
            session.prefs().obscured().setFloat(
                key, static_cast<float>(ScriptLexer::number(value, "the value")));
        else
            throw ScriptError{"pref obscured takes int or float, got \"" + type + "\""};
    } else {
        throw ScriptError{"pref takes plain, obscured or erase, got \"" + store + "\""};
    }
}

// A script asks for time in frames of `frametime`: the limits keep every command finite, so a
// typing slip ("wait 2147483648") ends the script with its line instead of running for days.
constexpr double kMinFrameTime = 0.0001;  ///< seconds: 10,000 frames a second
constexpr double kMaxFrameTime = 10;      ///< seconds
constexpr double kMaxScriptWait = 86400;  ///< seconds of time one command may ask for: a day
// The day's limit alone would not do for short frames: at 0.0001 s a day is 864,000,000 frames, so
// there this count stops a command at 1,000 s. At 1/60 s a day is 5,184,000 frames and the day is
// the limit that counts.
constexpr std::int64_t kMaxFrames = 10'000'000;

void frametime(ScriptSession& session, const Words& w) {
    double s = ScriptLexer::number(w[1], "frametime");
    // The lower bound also keeps the frame time above zero, which the waiting loops need in order
    // to end and checkTimeAsked() needs as its divisor. A NaN fails the range and is refused.
    if (!(s >= kMinFrameTime && s <= kMaxFrameTime))
        throw ScriptError{"frametime must be between " + formatFloat(kMinFrameTime) + " and " +
                          formatFloat(kMaxFrameTime) + " seconds, got " + w[1].text};
    session.frameTime = s;
}

/// Refuses a command that would pass `seconds` of time in frames of the session's frame time.
void checkTimeAsked(const ScriptSession& session, double seconds, const char* command) {
    // Negated so that a NaN is refused too. A negative time passes: the loops that follow then run
    // no frame.
    if (!(seconds <= kMaxScriptWait))
        throw ScriptError{std::string(command) + " asks for more than a day (" +
                          formatFloat(kMaxScriptWait) + " s)"};
    // Compared as a double, since the quotient may be far too large for an integer.
    if (seconds / session.frameTime > double(kMaxFrames))
        throw ScriptError{std::string(command) + " asks for more than " +
                          std::to_string(kMaxFrames) + " frames"};
}

void seed(ScriptSession& session, const Words& w) {
    std::uint64_t n = 0;
    const std::string& t = w[1].text;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    // An unsigned from_chars() takes no sign, so "-1" fails; "12x" fails because parsing stops
    // before the end, and a number beyond 64 bits fails by its error code.
    if (w[1].quoted || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw ScriptError{"seed takes a whole number from 0, got \"" + t + "\""};
    if (session.launched()) throw ScriptError{"seed must come before launch"};
    session.seed = n;
}

void launch(ScriptSession& session, const Words&) {
    if (session.launched()) throw ScriptError{"the app is already launched (use relaunch)"};
    session.launch();
}

// execute() searches this table first and does not ask for a launch, so a handler that must come
// before launch says so itself. Each count is one bit: takes(2) | takes(5) is 4 + 32, so a `pref`
// line of three words gets the usage.
const ScriptCommand kSetupCommands[] = {
    {"host", takesAtLeast(2),
     "host channel|age|reward|video|reward-delay|screens|absent|reward-message ...", host},
    {"pref", takes(2) | takes(5), kPrefUsage, pref},
    {"frametime", takes(2), "frametime S", frametime},
    {"seed", takes(2), "seed N", seed},
    {"launch", takes(1), "launch", launch},
    {"window", takes(3), "window W H", WindowCommands::window},
};

// Commands of a launched app.

void relaunch(ScriptSession& session, const Words&) {
    session.relaunch();
}

void timescale(ScriptSession& session, const Words& w) {
    session.engine().setTimeScale(static_cast<float>(ScriptLexer::number(w[1], "timescale")));
}

// Tests the goal before each frame, so a goal already met costs no frame. When the limit passes
// first, the miss goes to the session as a failed expectation with what was wanted and what was
// found.
void await(ScriptSession& session, const Words& w) {
    // The table accepts 3 to 6 words for both forms, so each form's own counts are checked here:
    // `await range VALUE 1` has four words, fits neither form and gets the usage.
    bool scene = w[1].text == "scene" && (w.size() == 3 || w.size() == 4);
    bool range = w[1].text == "range" && (w.size() == 5 || w.size() == 6);
    if (!scene && !range) throw ScriptError{std::string("usage: ") + kAwaitUsage};
    // The place of the optional limit: `await scene NAME 5` has it at w[3], a range at w[5].
    // Without it the limit is 30 seconds.
    std::size_t limitAt = scene ? 3 : 5;
    double limit = w.size() > limitAt ? ScriptLexer::number(w[limitAt], "the time limit") : 30.0;
    checkTimeAsked(session, limit, "await");
    double lo = range ? ScriptLexer::number(w[3], "MIN") : 0;
    double hi = range ? ScriptLexer::number(w[4], "MAX") : 0;
    Engine& engine = session.engine();
    const std::string& name = w[2].text;
    // A value path is resolved anew each frame: what it leads to may come and go meanwhile.
    auto value = [&] {
        ValuePath paths = session.paths();
        return paths.read(paths.slot(name));
    };
    auto reached = [&] {
        // The name alone is not enough: the scene must also have started.
        if (scene) return engine.activeSceneName() == name && engine.activeSceneStarted();
        // A value that is not a number counts as not reached yet, so the wait goes on; the test
        // comes before asNumber() is used. Both ends of the range belong to it.
        Value v = value();
        return v.isNumber() && v.asNumber() >= lo && v.asNumber() <= hi;
    };
    double waited = 0;
    while (!reached()) {
        // With a limit of 0 the goal is tested once and missed without a frame. The time counted
        // is the sum of frame lengths, so `timescale` does not change how many frames fit.
        if (waited + kTimeSlack >= limit) {
            if (scene)
                session.fail("scene " + name + " within " + formatFloat(limit) + " s",
                             "scene " + engine.activeSceneName());
            else
                session.fail(name + " within " + formatFloat(lo) + " to " + formatFloat(hi) +
                                 " within " + formatFloat(limit) + " s",
                             value().toString());
            break;
        }
        session.frame();
        waited += session.frameTime;
    }
}

void frames(ScriptSession& session, const Words& w) {
    auto n = ScriptLexer::parseInt(w[1].text);
    if (!n || *n < 0) throw ScriptError{"frames takes a whole number, got \"" + w[1].text + "\""};
    // Bounded before the multiplication below. The day's limit can still be the tighter one: at a
    // frame time of 10 s, 8,640 frames are a day and 8,641 are refused.
    if (*n > kMaxFrames)
        throw ScriptError{"frames asks for more than " + std::to_string(kMaxFrames) + " frames"};
    checkTimeAsked(session, double(*n) * session.frameTime, "frames");
    for (std::int64_t i = 0; i < *n; ++i)
        session.frame();
}

/// `frames-of S S*N ...`: one frame of each listed length, S*N for N frames of S.
void framesOf(ScriptSession& session, const Words& w) {
    // Checked whole before any frame runs, so a bad entry stops the script where it was.
    struct Run {
        double seconds;
        std::int64_t count;
    };
    std::vector<Run> runs;
    runs.reserve(w.size() - 1);
    double total = 0;
    std::int64_t frames = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& t = w[i].text;
        std::size_t star = t.find('*');
        // For "0.02*3" the star is at 4, which gives 0.02 here and 3 below. Without a star the
        // position is npos, so the whole word is the length and the count stays 1.
        std::optional<double> s = ScriptLexer::parseNumber(std::string_view(t).substr(0, star));
        std::optional<std::int64_t> n = std::int64_t{1};
        if (star != std::string::npos)
            n = ScriptLexer::parseInt(std::string_view(t).substr(star + 1));
        if (w[i].quoted || !s || !n || *n < 1)
            throw ScriptError{
                "frames-of takes frame lengths in seconds (S, or S*N for N frames), got \"" + t +
                "\""};
        // Zero is allowed here, unlike in `frametime`: the count of frames is fixed by the line,
        // so no loop depends on time moving on.
        if (*s < 0 || *s > kMaxFrameTime)
            throw ScriptError{"frames-of: a frame lasts 0 to " + formatFloat(kMaxFrameTime) +
                              " seconds, got " + t};
        // Subtracting from the limit avoids the overflow that adding a huge N to `frames` could
        // cause. After 9,999,999 frames an N of 1 still fits and 2 does not.
        if (*n > kMaxFrames - frames)
            throw ScriptError{"frames-of asks for more than " + std::to_string(kMaxFrames) +
                              " frames"};
        frames += *n;
        total += *s * double(*n);
        runs.push_back({*s, *n});
    }
    if (!(total <= kMaxScriptWait))
        throw ScriptError{"frames-of asks for more than a day (" + formatFloat(kMaxScriptWait) +
                          " s)"};
    // Each frame is given its own length in place of the session's frame time.
    for (const Run& r : runs)
        for (std::int64_t i = 0; i < r.count; ++i)
            session.frame(r.seconds);
}

void wait(ScriptSession& session, const Words& w) {
    double s = ScriptLexer::number(w[1], "wait");
    checkTimeAsked(session, s, "wait");
    double waited = 0;
    // Whole frames are run, so the time is rounded up: `wait 0.02` at 1/60 s runs two frames,
    // since after the first just 0.0167 s have passed. Zero or less runs none.
    while (waited + kTimeSlack < s) {
        session.frame();
        waited += session.frameTime;
    }
}

/// `listen S FILE`: the frames of S seconds, their mixed sound written as a WAV as it is mixed
/// (a day of it is 15 GB: none of it stays in memory).
void listen(ScriptSession& session, const Words& w) {
    double s = ScriptLexer::number(w[1], "listen");
    checkTimeAsked(session, s, "listen");
    OpenAlAudio* audio = session.app().audio();
    // Checked before the file is opened, so a refused command does not touch a file already there.
    if (!audio || !audio->loopback())
        throw ScriptError{"listen: the game's sound is not mixed here (see the log)"};
    // A relative name is taken from the script's folder, not from the folder the program was
    // started in.
    std::filesystem::path file = w[2].text;
    if (file.is_relative()) file = session.scriptFolder() / file;
    WavWriter wav;
    if (!wav.open(file, 2, OpenAlAudio::kSampleRate))
        throw ScriptError{"listen: cannot write " + file.string()};
    // The capture ends with the command, whatever stops it (a script error in a frame, a
    // signal): the sink writes to `wav`, which goes with it.
    struct Capture {
        OpenAlAudio& audio;
        // `capture` is declared after `wav` and so is destroyed before it: the sink is gone by the
        // time the writer it refers to goes.
        ~Capture() { audio.stopCapture(); }
    } capture{*audio};
    audio->startCapture([&wav](std::span<const std::int16_t> samples) { wav.write(samples); });
    double waited = 0;
    while (waited + kTimeSlack < s) {
        session.frame();
        waited += session.frameTime;
        // Tested after every frame, so a full disk ends the command at once and not after hours of
        // frames with nowhere to go.
        if (wav.failed())
            throw ScriptError{"listen: cannot write " + file.string() + " (after " +
                              std::to_string(wav.dataBytes()) + " bytes of sound)"};
    }
    // Stopped before close(), so that no samples reach a finished file. The destructor of
    // `capture` calls it again afterwards, so stopCapture() has to bear a second call.
    audio->stopCapture();
    if (!wav.close()) throw ScriptError{"listen: cannot write " + file.string()};
}

void press(ScriptSession& session, const Words& w) {
    // A target without a button stops the script. A button that is inactive or not interactable is
    // reported and the script goes on, with no click. The click goes straight to the button, not
    // through the pointer.
    GameObject* o = session.paths().target(w[1].text);
    auto* b = o->getComponent<Button>();
    if (!b) throw ScriptError{"press: " + w[1].text + " has no button"};
    if (!o->activeInHierarchy())
        session.report(session.err, "press " + w[1].text + ": not active, nothing happens");
    else if (!b->interactable || !b->enabled())
        session.report(session.err, "press " + w[1].text + ": not interactable, nothing happens");
    else
        b->click();
}

void call(ScriptSession& session, const Words& w) {
    GameObject* o = session.paths().target(w[1].text);
    Value arg = w.size() == 4 ? ScriptLexer::literal(w[3]) : Value();
    // Looked up before sending, so a misspelt operation stops the script. One component that has
    // it is enough; classInfo() may be null and is tested first.
    bool any = false;
    for (auto& c : o->components())
        if (c->classInfo() && c->classInfo()->findMethod(w[2].text)) any = true;
    if (!any)
        throw ScriptError{"call: no component of " + w[1].text + " has operation " + w[2].text};
    // A component that cannot take the argument logs an error instead of running: that stops
    // the script, as a wrong argument of any other command does.
    const Log& log = session.log;
    // Only lines logged from here on are searched, so an older error cannot stop the script. The
    // match is on the start of the message text: if the wording "message NAME to " changes where
    // it is logged, this test changes with it. Other errors logged during the call do not stop the
    // script.
    std::size_t errorsBefore = log.size();
    o->sendMessage(w[2].text, arg);
    for (std::size_t i = errorsBefore; i < log.size(); ++i)
        if (log.lines()[i].level == Log::Level::Error &&
            log.lines()[i].text.starts_with("message " + w[2].text + " to "))
            throw ScriptError{"call: " + log.lines()[i].text};
}

void set(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    paths.write(paths.slot(w[1].text), ScriptLexer::literal(w[2]));
}

void teleport(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    GameObject* a = paths.target(w[1].text);
    GameObject* b = paths.target(w[2].text);
    // Position and rotation are copied; scale and parent stay as they are.
    a->transform().setPosition(b->transform().position());
    a->transform().setRotation(b->transform().rotation());
    // Without this a moving body would carry its speed on from the new place. An object with no
    // body is just moved.
    if (auto* body = a->getComponentInChildren<Rigidbody>(true)) body->setAtRest();
}

void key(ScriptSession& session, const Words& w) {
    auto key = Input::keyFromName(w[1].text);
    if (!key) throw ScriptError{"unknown key \"" + w[1].text + "\""};
    session.engine().input().pressKey(*key);
}

/// `hold NAME down|up`: the key held or let go, as the window's keyboard holds it (the driving
/// keys press the pedals and steer from the next frame, as the window's do).
void hold(ScriptSession& session, const Words& w) {
    auto key = Input::keyFromName(w[1].text);
    if (!key) throw ScriptError{"unknown key \"" + w[1].text + "\""};
    const std::string& how = w[2].text;
    // A quoted "down" is refused: the word is part of the command, not a text.
    if (w[2].quoted || (how != "down" && how != "up"))
        throw ScriptError{"hold takes down or up, got \"" + how + "\""};
    session.engine().input().setKeyHeld(*key, how == "down");
}

void input(ScriptSession& session, const Words& w) {
    const std::string& name = w[1].text;
    float v = static_cast<float>(ScriptLexer::number(w[2], "the input value"));
    Input& in = session.engine().input();
    // These names are passed on to setControl() as they stand; the others below each have their
    // own call.
    if (name == "gas" || name == "brake" || name == "handbrake" || name == "left" ||
        name == "right" || name == "wheel")
        in.setControl(name, v);
    else if (name == "horizontal")
        in.setAxis("Horizontal", v);
    else if (name == "stick")
        in.setStick(v);
    else if (name == "tilt") {
        // Tilt sets x alone, so y and z keep what they held before.
        Vec3 a = in.acceleration();
        in.setAcceleration({v, a.y, a.z});
    } else
        throw ScriptError{"unknown input \"" + name + "\""};
}

/// One line about an object: name, active, tag and label text.
std::string summary(GameObject& o) {
    std::string s =
        o.name() + " active=" + std::string(formatBool(o.activeInHierarchy())) + " tag=" + o.tag();
    if (auto* t = o.getComponent<Text>()) s += " text=\"" + t->text + "\"";
    return s;
}

void print(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    // A value path is tried first, so a name that could be both is printed as a value. Whatever is
    // not one has to name an object, and gets its summary.
    if (auto s = paths.trySlot(w[1].text))
        session.out << paths.read(*s).toString() << '\n';
    else {
        GameObject& o = *paths.target(w[1].text);
        session.out << summary(o) << WindowCommands::rectSuffix(session, o) << '\n';
    }
}

// Reached only after needLaunched(), and only for names the setup table lacks. Two bits make a
// word optional: `call` takes 3 words, or 4 with an argument. An entry with an open count leaves
// the finer check to its handler.
const ScriptCommand kAppCommands[] = {
    {"relaunch", takes(1), "relaunch", relaunch},
    {"timescale", takes(2), "timescale X", timescale},
    {"await", takes(3) | takes(4) | takes(5) | takes(6), kAwaitUsage, await},
    {"frames", takes(2), "frames N", frames},
    {"frames-of", takesAtLeast(2), "frames-of S|S*N ...", framesOf},
    {"wait", takes(2), "wait S", wait},
    {"listen", takes(3), "listen S FILE", listen},
    {"press", takes(2), "press TARGET", press},
    {"call", takes(3) | takes(4), "call TARGET Method [ARG]", call},
    {"set", takes(3), "set PATH VALUE", set},
    {"teleport", takes(3), "teleport TARGET TARGET2", teleport},
    {"key", takes(2), "key NAME", key},
    {"hold", takes(3), "hold NAME down|up", hold},
    {"input", takes(3), "input NAME VALUE", input},
    {"print", takes(2), "print VALUE|TARGET", print},
    {"expect", takesAtLeast(2), "expect WHAT ...", ScriptExpectations::play},
    {"screenshot", takes(2), "screenshot FILE", WindowCommands::screenshot},
    {"click", takes(3), "click X Y", WindowCommands::click},
    {"mouse", takesAtLeast(2), "mouse down|move|up ...", WindowCommands::mouse},
    {"touch", takesAtLeast(2), "touch down|move|up ...", WindowCommands::touch},
    {"pad", takesAtLeast(2), "pad attach|axis|button|detach ...", WindowCommands::pad},
    {"pointer", takesAtLeast(2), "pointer down|move|up mouse|FINGER X Y", WindowCommands::pointer},
    {"resize", takes(3), "resize W H", WindowCommands::resize},
    {"ask-erase", takes(1), "ask-erase", WindowCommands::askErase},
};

/// Whether a line acts on the game by itself, without the pointer or the frames: a recording
/// keeps it as it is. What runs frames, moves the pointer or works the pad is recorded as the
/// frames, pointer lines and inputs it gives instead.
bool keptAsIs(const std::string& name) {
    // Holds names from both tables. A new command that changes the game without frames or the
    // pointer belongs here too, or a recorded session would replay without it.
    for (const char* n :
         {"press", "call", "set", "teleport", "timescale", "key", "hold", "input", "host", "pref"})
        if (name == n) return true;
    return false;
}

}  // namespace

void ScriptCommands::execute(ScriptSession& session, const Words& words) {
    if (words[0].quoted) throw ScriptError{"a command cannot be quoted text"};
    const std::string& name = words[0].text;
    if (const ScriptCommand* c = ScriptCommand::find(kSetupCommands, name)) {
        // Before launch, the recording's header says what the session starts from.
        bool running = session.launched() && session.app().running();
        // `running` was read before this call, so a command is judged by the state it started in.
        // The line is recorded after it has played, and one that throws leaves no line behind.
        c->play(session, words);
        if (running && keptAsIs(name)) session.recordLine(words);
        return;
    }
    session.needLaunched(name);
    ScriptCommand::dispatch(kAppCommands, 0, "command", session, words);
    // As above, recorded only once the command has played through.
    if (keptAsIs(name)) session.recordLine(words);
}

}  // namespace curbside
