/*
 * Runs small text scripts through AutomationRunner and compares the exit status and both output
 * streams, character for character in most tests. Each test gets its own temporary folder, where
 * the fixture writes the script, runs it against the engine test scenes and hands back what was
 * written. The tests pin down three outcomes: status 0 when the script passes, 1 when an
 * expectation failed but the script ran on, 2 when the script itself is at fault. Expected
 * messages are built from the script's path and line number, so a change of wording or of line
 * counting shows up here.
 */
#include "app/AutomationRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace curbside {
namespace {

namespace fs = std::filesystem;

/// Runs a script against the tiny scenes of tests/scenarios/engine.
class AutomationRunnerTest : public ::testing::Test {
  protected:
    // Failed expectations and printed objects arrive in `out`; script errors and notes, such as a
    // press that does nothing, arrive in `err`.
    struct Result {
        int status;
        std::string out, err;
    };

    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the template has to be a writable string that
        // ends in them.
        std::string tmpl = (fs::temp_directory_path() / "curbside-runner-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call builds a new runner and overwrites the same t.script, so two runs in one test
    // share state only through a `dataDir` given to both.
    Result run(const std::string& script, std::optional<fs::path> dataDir = std::nullopt) {
        fs::path file = dir_ / "t.script";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the runner opens it.
        std::ofstream(file) << script;
        AutomationRunner::Options o;
        o.script = file;
        o.contentDir = fs::path(CURBSIDE_TEST_DIR) / "scenarios" / "engine" / "content";
        o.dataDir = dataDir;
        o.quietLog = true;
        std::ostringstream out, err;
        AutomationRunner runner(o, out, err);
        int status = runner.run();
        return {status, out.str(), err.str()};
    }
    // The prefix of a message about a script line, counted from 1: path, line, then a colon and a
    // space.
    std::string where(int line) const {
        return (dir_ / "t.script").string() + ":" + std::to_string(line) + ": ";
    }

    fs::path dir_;
};

TEST_F(AutomationRunnerTest, ScriptErrorsStopWithFileLineAndStatusTwo) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"launch\nfly away\n", 2, "unknown command \"fly\""},
        {"launch\npress @Nobody\n", 2, "no object @Nobody"},
        {"launch\ncall @Canvas Fly\n", 2, "call: no component of @Canvas has operation Fly"},
        {"frames 3\n", 1, "\"frames\" needs a launched app (use launch first)"},
        {"launch\nframes many\n", 2, "frames takes a whole number, got \"many\""},
        {"launch\nexpect value Nothing.field 1\n", 2, "unknown class \"Nothing\""},
        {"launch\nexpect value Text.nothing 1\n", 2, "class Text has no field \"nothing\""},
        {"launch\nset @Greeting/Text.text 12\n", 2, "set: expected a text, got 12"},
        {"# comment\n\nlaunch\nexpect text @Greeting \"open\n", 4, "unterminated quoted text"},
        {"launch\nexpect value PanelSwitch.targets[3] null\n", 2,
         "PanelSwitch.targets[3]: index 3 outside the list of 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Result r = run(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, where(c.line) + c.message + "\n");
    }
}

// Every script ends: a frame time or an amount of time that could not finish in reasonable
// time is refused on its line (before this, "wait 2147483648" asked for 10^11 frames).
TEST_F(AutomationRunnerTest, ScriptsThatAskTheImpossibleStopWithStatusTwo) {
    const char* frametimeRange = "frametime must be between 0.0001 and 10 seconds, got ";
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    // Two limits apply, whichever is passed: 8641 frames of 10 s make 86410 s, over a day though
    // few frames, while 1001 s at 0.0001 s a frame is 10010000 frames, though far less than a day.
    const Case cases[] = {
        {"frametime 1e-300\n", 1, std::string(frametimeRange) + "1e-300"},
        {"frametime 0\n", 1, std::string(frametimeRange) + "0"},
        {"frametime -1\n", 1, std::string(frametimeRange) + "-1"},
        {"frametime 10.5\n", 1, std::string(frametimeRange) + "10.5"},
        {"launch\nwait 2147483648\n", 2, "wait asks for more than a day (86400 s)"},
        {"launch\nwait nan\n", 2, "wait must be a number, got \"nan\""},
        {"launch\nframes 10000001\n", 2, "frames asks for more than 10000000 frames"},
        {"frametime 10\nlaunch\nframes 8641\n", 3, "frames asks for more than a day (86400 s)"},
        {"launch\nawait scene Nowhere 1e9\n", 2, "await asks for more than a day (86400 s)"},
        {"frametime 0.0001\nlaunch\nwait 1001\n", 3, "wait asks for more than 10000000 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Result r = run(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, where(c.line) + c.message + "\n");
    }
    // The limits themselves are fine.
    EXPECT_EQ(run("frametime 10\nlaunch\nwait 20\nframes 2\n").status, 0);
}

TEST_F(AutomationRunnerTest, FailedExpectationsAreReportedAndTheScriptGoesOn) {
    Result r =
        run("launch\n"
            "expect scene Road\n"
            "expect text @Greeting \"bye\"\n"
            "expect value Engine.frameCount 1\n"
            "print @Greeting\n"
            "expect active @Panel\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, where(2) + "expected scene Road, got scene Start\n" + where(3) +
                         "expected @Greeting text \"bye\", got \"你好：world\"\n" +
                         "Greeting active=False tag=Untagged text=\"你好：world\"\n" + where(6) +
                         "expected @Panel active, got inactive\n");
}

TEST_F(AutomationRunnerTest, AwaitSceneGivesUpAfterItsLimit) {
    // Launch ends at frame 1 and half a second at the default 1/60 s a frame adds 30, hence 31: a
    // wait that gives up has still run its frames.
    Result r = run("launch\nawait scene Road 0.5\nexpect value Engine.frameCount 31\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, where(2) + "expected scene Road within 0.5 s, got scene Start\n");
}

TEST_F(AutomationRunnerTest, AwaitRangeRunsFramesUntilTheValueIsWithinOrItsLimit) {
    // The first await stops at the first frame in range, 10. The second finds 10 already within 0
    // to 20 and runs no frame. The third can't reach 100 s, so it spends its 0.5 s, 30 frames, and
    // ends at 40.
    Result r =
        run("launch\nawait range Engine.frameCount 10 20\nexpect value Engine.frameCount 10\n"
            "await range Engine.frameCount 0 20\nexpect value Engine.frameCount 10\n"
            "await range Engine.time 100 200 0.5\nexpect value Engine.frameCount 40\n");
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 tests how the text begins, leaving the remaining digits of the time
    // open.
    EXPECT_EQ(
        r.out.rfind(where(6) + "expected Engine.time within 100 to 200 within 0.5 s, got 0.6", 0),
        0u)
        << r.out;
    // The first newline is also the last character, so the expectations on the frame count added
    // no failure of their own.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one failure: " << r.out;
    // Too few values, too many, and an unknown kind of await all get the same usage line.
    for (const char* bad : {"await range Engine.time 1\n", "await range Engine.time 1 2 3 4\n",
                            "await scene Road 1 2\n", "await frames 3\n"}) {
        Result e = run(std::string("launch\n") + bad);
        EXPECT_EQ(e.status, 2) << bad;
        EXPECT_EQ(e.err, where(2) + "usage: await scene NAME [S] | await range VALUE MIN MAX [S]\n")
            << bad;
    }
}

// Headings across the ground, from one object's to another's: to the right positive.
TEST_F(AutomationRunnerTest, ExpectHeadingMeasuresTheTurnFromAnotherObject) {
    // The first object's heading is measured relative to the second's: Signpost is 30 degrees
    // right of Cube, the swapped pair gives -30, and an object against itself exactly 0. The last
    // range, -5 to 5, is missed on purpose to check the report.
    Result r = run(
        "launch\nexpect heading @Signpost @Cube 29.9 30.1\nexpect heading @Cube @Signpost -30.1 "
        "-29.9\nexpect heading @Cube @Cube 0 0\nexpect heading @Signpost @Cube -5 5\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out.rfind(
            where(5) + "expected @Signpost turned -5 to 5 degrees from @Cube, got turned 30", 0),
        0u)
        << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one failure: " << r.out;
}

TEST_F(AutomationRunnerTest, PressingAnInactiveButtonDoesNothingAndSaysSo) {
    Result r = run("launch\npress @Close\nexpect inactive @Panel\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, where(2) + "press @Close: not active, nothing happens\n");
}

TEST_F(AutomationRunnerTest, SavedDataContinuesInTheSameDataFolder) {
    fs::path data = dir_ / "data";
    // ASSERT rather than EXPECT, because the second run has nothing to find unless this one saved
    // its value.
    ASSERT_EQ(run("launch\npref obscured float ToplamPara 500\n", data).status, 0);
    Result second = run("launch\nexpect pref obscured ToplamPara 500\n", data);
    EXPECT_EQ(second.status, 0) << second.out;
    // With no data folder given, the value saved above is not seen, and `missing` matches a
    // preference that isn't set.
    Result fresh = run("launch\nexpect pref obscured ToplamPara missing\n");
    EXPECT_EQ(fresh.status, 0) << fresh.out << "without --data-dir every run starts afresh";
}

TEST_F(AutomationRunnerTest, UnreadableScriptIsAScriptError) {
    AutomationRunner::Options o;
    // The runner is built by hand here because the fixture's run() would create the script file.
    o.script = dir_ / "missing.script";
    o.quietLog = true;
    std::ostringstream out, err;
    EXPECT_EQ(AutomationRunner(o, out, err).run(), 2);
    EXPECT_EQ(err.str(), o.script.string() + ":0: cannot read the script\n");
}

}  // namespace
}  // namespace curbside
