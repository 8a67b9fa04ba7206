/*
 * Feeds a SessionRecorder frames, keys, pointer events and input changes, and compares the script
 * text it produces with the exact lines a replay would read. A recording starts with begin(),
 * collects events in call order, and is turned into text by script(), or written to a file through
 * open(), flush() and close(). The first tests cover the words those lines are built from, since a
 * number or text that reads back differently would change the replay. The last test covers the
 * lines that restore saved preferences.
 */
#include "app/SessionRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SavedValues.h"
#include "app/ScriptLexer.h"
#include "app/ScriptWords.h"
#include "platform/input/Input.h"
#include "platform/storage/SqlitePreferences.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// The recording's body: what comes after "launch" and before the ending.
std::string bodyOf(SessionRecorder& r) {
    // An empty Ending is enough here, because the ending is cut off again. The 7 skips the seven
    // characters of "launch" and its line break.
    std::string s = r.script({});
    std::size_t from = s.find("launch\n") + 7;
    return s.substr(from, s.find("# Where the session ended.") - from);
}

// A frame's measured length must read back to the same bits, or the replay drifts.
TEST(ScriptWordsTest, NumbersReadBackToTheSameBits) {
    // 1/60 and 1/3 have no exact decimal form, 1e-300 lies outside the range of float, and
    // double(0.1f) is 0.10000000149011612 rather than 0.1, so rounding to float or to a few digits
    // fails somewhere in this list.
    const double cases[] = {1.0 / 60.0, 0.016667123, 2.8022e-05,   0.25,  0,        1e-300,
                            1234.5,     -3.75,       double(0.1f), 86400, 1.0 / 3.0};
    for (double v : cases) {
        std::string text = ScriptWords::number(v);
        SCOPED_TRACE(text);
        auto back = ScriptLexer::parseNumber(text);
        ASSERT_TRUE(back);
        // Comparing bytes is stricter than ==, which would accept -0.0 for 0.
        EXPECT_EQ(std::memcmp(&*back, &v, sizeof v), 0);
    }
    // Measured durations are whole nanoseconds: short to write.
    EXPECT_EQ(ScriptWords::number(16667123 / 1e9), "0.016667123");
}

TEST(ScriptWordsTest, TextReadsBackAsOneWord) {
    // Each text but the first would be at risk without quoting or escaping: a space splits it, a
    // quote or backslash changes its end, # begins a remark, and an empty text would vanish.
    const char* cases[] = {"plain", "two words", "say \"hi\"", "back\\slash",
                           "#hash", "",          "自由模式"};
    for (const char* t : cases) {
        SCOPED_TRACE(t);
        // The leading x gives the line a first word, so a size of two means the text stayed whole,
        // and the empty text still counts as a word.
        auto words = ScriptLexer::tokenize("x " + ScriptWords::word(t));
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[1].text, t);
    }
    EXPECT_FALSE(ScriptWords::representable("two\nlines"));
}

TEST(SessionRecorderTest, EqualFramesAreOneRunAndEventsBreakTheLine) {
    SessionRecorder r;
    r.begin({});
    // Three equal lengths fold into 0.02*3, and the different one joins the same line. The key
    // press ends that line, so the 0.5 after it starts a new frames-of and the order of events is
    // kept.
    for (int i = 0; i < 3; ++i)
        r.frame(0.02);
    r.frame(0.016667123);
    r.keyPressed(KeyCode::C);
    r.frame(0.5);
    EXPECT_EQ(bodyOf(r), "frames-of 0.02*3 0.016667123\nkey C\nframes-of 0.5\n");
}

TEST(SessionRecorderTest, LongRunsOfFramesWrapIntoLines) {
    SessionRecorder r;
    r.begin({});
    // Each length differs from the last by a microsecond, so none fold into a run, and one frame
    // more than a line holds forces a second line.
    for (int i = 0; i < SessionRecorder::kFramesPerLine + 1; ++i)
        r.frame(0.01 + i * 1e-6);
    std::string body = bodyOf(r);
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 2);
    std::istringstream lines(body);
    std::string first;
    std::getline(lines, first);
    // One space precedes each length after the word frames-of, so the number of spaces is the
    // number of lengths on the line.
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), SessionRecorder::kFramesPerLine);
}

TEST(SessionRecorderTest, MovesOfOnePointerBetweenFramesKeepOnlyTheLast) {
    SessionRecorder r;
    r.begin({});
    // Dropped, because pointer 0 moves again with nothing in between. The move to 20 15.5 survives
    // although pointer 0 moves later in the same frame, since pointer 3 moved in between. Pointer
    // 0 is written as mouse and pointer 3 as 2.
    r.pointerMoved(0, 10, 10);
    r.pointerMoved(0, 20, 15.5f);
    r.pointerMoved(3, 1, 2);  // another finger: both stay
    r.pointerMoved(0, 30, 40);
    r.frame(0.02);
    r.pointerMoved(0, 31, 41);  // after a frame: a move of its own
    r.pointerDown(0, 31, 41);
    r.pointerUp(0, 32, 41);
    EXPECT_EQ(bodyOf(r),
              "pointer move mouse 20 15.5\npointer move 2 1 2\npointer move mouse 30 40\n"
              "frames-of 0.02\npointer move mouse 31 41\npointer down mouse 31 41\n"
              "pointer up mouse 32 41\n");
}

// The keyboard repeats a held key many times a second; only what changes the game's input is
// worth a line. Pads and pedals write the same input.
TEST(SessionRecorderTest, WhatChangesNothingInTheInputIsLeftOut) {
    Input input;
    SessionRecorder r;
    r.begin({});
    r.attach(&input);
    // The recorder is told before the input changes, because it compares the new value with what
    // the attached Input still holds. In the other order every change would look as if it had
    // already been made and be left out.
    auto hold = [&](KeyCode k, bool down) {
        r.keyHeld(k, down);
        input.setKeyHeld(k, down);
    };
    auto control = [&](const char* name, float v) {
        r.controlSet(name, v);
        input.setControl(name, v);
    };
    hold(KeyCode::LeftArrow, true);
    hold(KeyCode::LeftArrow, true);
    control("gas", 1);
    control("gas", 1);
    control("brake", 0);  // never pressed: already 0
    auto stick = [&](float x) {
        r.stickSet(x);
        input.setStick(x);
    };
    stick(-0.5f);
    stick(-0.5f);
    // Letting the stick go is a change from -0.5, so it gets a line, unlike the brake's 0 above.
    stick(0);
    hold(KeyCode::LeftArrow, false);
    r.keyPressed(KeyCode::Escape);
    r.keyPressed(KeyCode::Escape);  // two presses are two presses
    EXPECT_EQ(
        bodyOf(r),
        "hold LeftArrow down\ninput gas 1\ninput stick -0.5\ninput stick 0\nhold LeftArrow up\n"
        "key Escape\nkey Escape\n");
}

TEST(SessionRecorderTest, HeaderAndEndingSayWhereTheSessionStartsAndEnds) {
    SessionRecorder r;
    SessionRecorder::Start s;
    s.seed = 42;
    s.host.channel = "overseas";
    s.host.rewardDelay = 5;
    s.width = 1920;
    s.height = 1080;
    // Each entry is store, type, name and value as script text. The ending is compared with this
    // list: a changed or new value gets an expect line, a vanished one is expected missing, and an
    // unchanged one is not mentioned.
    s.saved = {{"obscured", "float", "ToplamPara", "250"},
               {"obscured", "int", "OynamaSekli", "2"},
               {"plain", "int", "LockFreeModelPanelHidden", "1"}};
    r.begin(s);
    r.frame(1.0 / 60.0);
    SessionRecorder::Ending e;
    e.scene = "MainMenu";
    e.coins = 250.5f;
    e.frameCount = 2;
    e.realtime = 2.0 / 60.0;
    e.log = {"say \"hi\""};
    // The checkpoint becomes one expect replay line: the number of log lines, their digest, then
    // the car's position and speed.
    SessionRecorder::Checkpoint check;
    check.log.add("say \"hi\"");
    check.car = Vec3{1.5f, 0.1f, -2};
    check.carKmh = 30.25f;
    e.check = check;
    // What the session changed: a new paint, a value gone; the unchanged flag is not expected.
    e.saved = {{"obscured", "float", "ToplamPara", "250.5"},
               {"plain", "int", "LockFreeModelPanelHidden", "1"},
               {"plain", "string", "CarColor_0", "\"239,49,57\""}};
    std::string text = r.script(e);
    const std::string replayLine =
        "\nexpect replay log 1 " + check.log.hex() + " car 1.5 0.1 -2 30.25\n";
    EXPECT_NE(text.find("# Where the session ended." + replayLine), std::string::npos) << text;
    EXPECT_NE(text.find("\nexpect pref plain CarColor_0 \"239,49,57\"\nexpect pref obscured "
                        "OynamaSekli missing\n"),
              std::string::npos)
        << text;
    // In the header this flag's line is followed by launch, so a following expect could only come
    // from an expectation for the flag itself.
    EXPECT_EQ(text.find("LockFreeModelPanelHidden 1\nexpect"), std::string::npos) << text;
    // The amount arrives both as the coins and as a changed saved value. Equal first and last
    // positions mean it is written a single time.
    EXPECT_EQ(text.find("ToplamPara 250.5"), text.rfind("ToplamPara 250.5")) << "coins once";
    // The line breaks around each text make it match whole lines, and the longer entry also fixes
    // the order: erase, then the saved values, then launch.
    for (const char* line :
         {"\nseed 42\n", "\nwindow 1920 1080\n", "\nhost screens\n", "\nhost channel overseas\n",
          "\nhost reward-delay 5\n",
          "\npref erase\npref obscured float ToplamPara 250\npref obscured int OynamaSekli 2\n"
          "pref plain int LockFreeModelPanelHidden 1\nlaunch\n",
          "\nframes-of 0.016666666666666666\n", "\nexpect scene MainMenu\n",
          "\nexpect pref obscured ToplamPara 250.5\n", "\nexpect value Engine.frameCount 2\n",
          "\nexpect value Engine.realtime 0.03333333333333333\n",
          "\nexpect log \"say \\\"hi\\\"\"\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("host absent"), std::string::npos);
    // The same recording can be written again with another ending. This one has no saved values,
    // so those present at the start are expected missing.
    EXPECT_NE(r.script({}).find("expect pref obscured ToplamPara missing\n"), std::string::npos);
    // A headless script without the host's screens is recorded without them.
    s.hostScreens = false;
    // A second begin() replaces the earlier start, or the old host screens line would still be
    // found.
    r.begin(s);
    EXPECT_EQ(r.script({}).find("host screens"), std::string::npos);
}

TEST(SessionRecorderTest, LogLinesOfThisMachineAreNotExpected) {
    SessionRecorder r;
    r.begin({});
    std::vector<Log::Line> lines;
    for (const char* t : {"one", "prefs: using /home/me/prefs.sqlite", "two", "sound: muted",
                          "three", "four", "five", "six"})
        lines.push_back({Log::Level::Info, t});
    r.noteLog(lines);
    SessionRecorder::Ending e;
    e.log = r.lastLogLines();
    std::string text = r.script(e);
    // The machine's own lines are dropped before the last five are taken. The last five of all
    // eight would begin at "sound: muted" and lose "two".
    EXPECT_EQ(text.find("expect log \"one\""), std::string::npos) << "only the last five";
    EXPECT_EQ(text.find("prefs:"), std::string::npos);
    EXPECT_EQ(text.find("sound:"), std::string::npos);
    EXPECT_NE(text.find("expect log \"two\"\nexpect log \"three\"\nexpect log \"four\"\n"
                        "expect log \"five\"\nexpect log \"six\"\n"),
              std::string::npos);
}

TEST(SessionRecorderTest, AFileGetsTheBodySoFarAndTheRestAsItIsFlushed) {
    std::string tmpl = (fs::temp_directory_path() / "curbside-recorder-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    fs::path dir = mkdtemp(tmpl.data());
    SessionRecorder r;
    r.begin({});
    r.frame(0.5);
    r.keyPressed(KeyCode::C);
    std::string error, notice;
    // The folder sub does not exist yet, so open() has to create it. A negative result means
    // failure, with the reason in error.
    int f = r.open(dir / "sub" / "r.script", error, notice);
    ASSERT_GE(f, 0) << error;
    r.frame(0.25);
    r.flush();
    // Opens the file anew on each call, so it sees what has reached the file and not what the
    // recorder still holds.
    auto read = [&] {
        std::ifstream in(dir / "sub" / "r.script");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_NE(read().find("launch\nframes-of 0.5\nkey C\n"), std::string::npos);
    EXPECT_EQ(notice, "");
    ASSERT_TRUE(r.close(f, {}, error)) << error;
    std::string whole = read();
    EXPECT_NE(whole.find("key C\nframes-of 0.25\n# Where the session ended."), std::string::npos);
    // A regular file stands where a folder would be needed, so this fails whatever permissions the
    // test runs with.
    EXPECT_LT(r.open(dir / "sub" / "r.script" / "below-a-file", error, notice), 0);
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    fs::remove_all(dir);
}

TEST(SavedValuesTest, EverySavedValueBecomesTheLineThatWritesIt) {
    std::string tmpl = (fs::temp_directory_path() / "curbside-saved-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    Log log;
    log.setEcho(false);
    {
        // The inner scope destroys this store before the folder is opened again, so the values
        // below are read back from storage.
        SqlitePreferences p(dir, log, "test-key");
        p.plain().setInt("lang count", 3);
        p.plain().setString("lang", "say \"zh\"");
        p.plain().setString("broken", "two\nlines");
        p.obscured().setFloat("ToplamPara", 0.1f);
        p.obscured().setInt("OynamaSekli", -2);
    }
    SqlitePreferences p(dir, log, "test-key");
    // Plain values come before obscured ones, by name and not in the order written. A name with a
    // space is quoted, and the float 0.1 is spelled out as the double it equals, so no bits are
    // lost.
    std::vector<std::string> want = {
        "# pref plain string broken: holds a line break, which a script cannot write",
        "pref plain string lang \"say \\\"zh\\\"\"",
        "pref plain int \"lang count\" 3",
        "pref obscured int OynamaSekli -2",
        "pref obscured float ToplamPara 0.10000000149011612",
    };
    EXPECT_EQ(SavedValues::prefLines(p), want);
    // Under another key the obscured values fail their check: the game would not see them.
    SqlitePreferences other(dir, log, "other-key");
    // The three plain lines remain, counting the remark about the line break.
    EXPECT_EQ(SavedValues::prefLines(other).size(), 3u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace curbside
