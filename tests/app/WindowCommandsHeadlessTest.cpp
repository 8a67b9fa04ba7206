/*
 * Plays two-line scripts without a window and checks the exit status and the error text for
 * commands that act on one. run() writes the script into a temporary folder, hands it to an
 * AutomationRunner and returns the status with what was written to the error stream; where()
 * builds the file and line prefix those errors carry. Together the two tests fix the order of
 * checks: a well-formed line fails for want of a window, while a malformed one is reported for its
 * spelling first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AutomationRunner.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

/// The window's commands played headless, against the tiny scenes of tests/scenarios/engine:
/// each stops the script on its line, saying it needs the window.
class WindowCommandsHeadlessTest : public ::testing::Test {
  protected:
    // Normal output is not kept, so a test sees the status and the error text alone.
    struct Result {
        int status;
        std::string err;
    };

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "curbside-window-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result run(const std::string& script) {
        fs::path file = dir_ / "t.script";
        // The unnamed stream closes at the end of this statement, which puts the text on disk
        // before the runner opens the file.
        std::ofstream(file) << script;
        AutomationRunner::Options o;
        o.script = file;
        o.contentDir = fs::path(CURBSIDE_TEST_DIR) / "scenarios" / "engine" / "content";
        o.quietLog = true;
        std::ostringstream out, err;
        // The runner is given both streams, so they are declared first and outlive it.
        int status = AutomationRunner(o, out, err).run();
        return {status, err.str()};
    }
    std::string where(int line) const {
        return (dir_ / "t.script").string() + ":" + std::to_string(line) + ": ";
    }

  private:
    fs::path dir_;
};

TEST_F(WindowCommandsHeadlessTest, WindowCommandsNeedTheWindow) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Some lines make no sense in their place, such as lifting finger 3 or detaching a pad that
    // was never attached. They still get the window message, so that check comes before any look
    // at fingers or pads. For expect the message names the kind of check as well, since other
    // expectations run headless.
    const Case cases[] = {
        {"mouse down 10 20", "mouse needs the window (run the script without --headless)"},
        {"mouse move 10 20", "mouse needs the window (run the script without --headless)"},
        {"mouse up", "mouse needs the window (run the script without --headless)"},
        {"touch down 0 10 20", "touch needs the window (run the script without --headless)"},
        {"touch move 9 10 20", "touch needs the window (run the script without --headless)"},
        {"touch up 3", "touch needs the window (run the script without --headless)"},
        {"pad attach", "pad needs the window (run the script without --headless)"},
        {"pad axis triggerright 1", "pad needs the window (run the script without --headless)"},
        {"pad button start down", "pad needs the window (run the script without --headless)"},
        {"pad detach", "pad needs the window (run the script without --headless)"},
        {"expect drawn @Canvas true",
         "expect drawn needs the window (run the script without --headless)"},
        {"expect onscreen @Canvas 0 0 1280 720",
         "expect onscreen needs the window (run the script without --headless)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = run(std::string("launch\n") + c.line + "\n");
        EXPECT_EQ(r.status, 2);
        // The whole error text is compared, so a second message or a stray log line would fail the
        // test too.
        EXPECT_EQ(r.err, where(2) + c.message + "\n");
    }
}

TEST_F(WindowCommandsHeadlessTest, MisspelledLinesAreUsageErrorsFirst) {
    struct Case {
        const char* line;
        const char* message;
    };
    // An unknown action is quoted back, while a known one with too few or too many words gets the
    // usage of that action alone. A bare touch has no action to go by, so its usage lists all
    // three.
    const Case cases[] = {
        {"mouse press 1 2", "unknown mouse action \"press\""},
        {"mouse down 1", "usage: mouse down X Y"},
        {"mouse up 1 2", "usage: mouse up"},
        {"touch down 1 2", "usage: touch down ID X Y"},
        {"touch", "usage: touch down|move|up ..."},
        {"expect onscreen @Canvas 0 0 1280", "usage: expect onscreen TARGET X Y W H"},
        {"pad plug", "unknown pad action \"plug\""},
        {"pad axis leftx", "usage: pad axis NAME VALUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = run(std::string("launch\n") + c.line + "\n");
        EXPECT_EQ(r.status, 2);
        // The status is 2 in both tests, so it is the text that tells a misspelled line from one
        // that needs the window.
        EXPECT_EQ(r.err, where(2) + c.message + "\n");
    }
}

}  // namespace
}  // namespace curbside
