#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AutomationRunner.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

/// The commands recordings are written in, played headless against the game: `frames-of`,
/// `pointer`, `resize`, `hold`, `seed`, `host screens` and `host reward-delay`.
class ReplayCommandsTest : public ::testing::Test {
  protected:
    struct Result {
        int status;
        std::string out, err;
    };

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "curbside-replaycmd-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result run(const std::string& script) {
        fs::path file = dir_ / "t.script";
        std::ofstream(file) << script;
        AutomationRunner::Options o;
        o.script = file;
        o.contentDir = CURBSIDE_CONTENT_DIR;
        o.quietLog = true;
        std::ostringstream out, err;
        int status = AutomationRunner(o, out, err).run();
        return {status, out.str(), err.str()};
    }
    std::string where(int line) const {
        return (dir_ / "t.script").string() + ":" + std::to_string(line) + ": ";
    }

    fs::path dir_;
};

// A tap on the main menu's garage button, pressed before one frame and released before the next
// as the window queues it, at window pixels laid out for the script's window size.
std::string tapGarage(const char* size, const char* x, const char* y) {
    return std::string("window ") + size +
           "\nhost channel none\nlaunch\nawait scene MainMenu\nframes 2\n"
           "pointer move mouse " +
           x + " " + y + "\npointer down mouse " + x + " " + y + "\nframes 1\npointer up mouse " +
           x + " " + y + "\nframes 1\n";
}

TEST_F(ReplayCommandsTest, PointerClicksHeadlessOnTheWindowsLayout) {
    struct Case {
        const char* size;
        const char* x;
        const char* y;
        bool opens;
    };
    const Case cases[] = {
        {"1280 720", "640", "295", true},
        {"1920 1080", "960", "442", true},
        {"1920 1080", "640", "295", false},  // where the button is in 1280 x 720 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " at " + c.x + "," + c.y);
        Result r = run(tapGarage(c.size, c.x, c.y) + "expect " + (c.opens ? "active" : "inactive") +
                       " MenuController.garageMenu\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    }
    // After a resize the layout is the new size's. The tap waits for the next frame, as the
    // window's own events do.
    Result resized = run(tapGarage("1280 720", "640", "295") +
                         "press @BackBtn\nresize 1920 1080\npointer down mouse 960 442\n"
                         "pointer up mouse 960 442\nexpect inactive MenuController.garageMenu\n"
                         "frames 1\nexpect active MenuController.garageMenu\n");
    EXPECT_EQ(resized.status, 0) << resized.out << resized.err;
}

// A rewarded video asked for from the car-lock panel, and a tap where its × is: with the host's
// screens kept (as a recording asks) the tap closes the video early and nothing is paid, as in
// the window; without them nothing covers the game there and the video pays after its delay.
TEST_F(ReplayCommandsTest, HostScreensTakeTheTapHeadlessAsInTheWindow) {
    auto session = [](bool screens) {
        return std::string(screens ? "host screens\n" : "") +
               "host channel none\nhost reward-delay 2\nlaunch\nawait scene MainMenu\n"
               "set MenuController.carNumber 4\npress @GarageBtn\n"
               "pointer down mouse 640 575\npointer up mouse 640 575\nframes 1\n"
               "pointer down mouse 510 480\npointer up mouse 510 480\nframes 1\n"
               "wait 0.5\npointer down mouse 1236 44\npointer up mouse 1236 44\nwait 3\n";
    };
    Result kept = run(session(true) +
                      "expect log \"host: video shown\"\nexpect log \"host: video closed early\"\n"
                      "expect value MenuController.carAcikKapali[4] 0\n");
    EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
    Result bare = run(session(false) +
                      "expect nolog \"host: video shown\"\nexpect value "
                      "MenuController.carAcikKapali[4] 1\n");
    EXPECT_EQ(bare.status, 0) << bare.out << bare.err;
}

TEST_F(ReplayCommandsTest, FramesOfRunsOneFrameOfEachLength) {
    Result r =
        run("frametime 0.5\nlaunch\nframes-of 0.25*3 0.125 0\n"
            "expect value Engine.frameCount 6\nexpect value Engine.realtime 1.375\n"
            "frames 1\nexpect value Engine.realtime 1.875\n");
    EXPECT_EQ(r.status, 0) << r.out << "frames-of leaves the frame time as it was";
}

TEST_F(ReplayCommandsTest, BadRecordingLinesStopOnTheirLine) {
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    const std::string framesUsage =
        "frames-of takes frame lengths in seconds (S, or S*N for N frames), got ";
    const Case cases[] = {
        {"launch\nframes-of 0.1 fast\n", 2, framesUsage + "\"fast\""},
        {"launch\nframes-of 0.1*0\n", 2, framesUsage + "\"0.1*0\""},
        {"launch\nframes-of 0.1*\n", 2, framesUsage + "\"0.1*\""},
        {"launch\nframes-of -0.1\n", 2, "frames-of: a frame lasts 0 to 10 seconds, got -0.1"},
        {"launch\nframes-of 10*8641\n", 2, "frames-of asks for more than a day (86400 s)"},
        {"launch\nframes-of 0.001*10000001\n", 2, "frames-of asks for more than 10000000 frames"},
        {"launch\nframes-of\n", 2, "usage: frames-of S|S*N ..."},
        {"launch\npointer down 10 1 2\n", 2,
         "pointer takes mouse or a finger from 0 to 9, got \"10\""},
        {"launch\npointer press mouse 1 2\n", 2, "unknown pointer action \"press\""},
        {"launch\npointer up mouse 1\n", 2, "usage: pointer up mouse|FINGER X Y"},
        {"launch\nresize 32 32\n", 2, "resize: the size must be between 64 and 4096 pixels a side"},
        {"launch\nhold Shift down\n", 2, "unknown key \"Shift\""},
        {"launch\nhold C pressed\n", 2, "hold takes down or up, got \"pressed\""},
        {"seed -1\n", 1, "seed takes a whole number from 0, got \"-1\""},
        {"launch\nseed 2\n", 2, "seed must come before launch"},
        {"launch\nhost screens\n", 2, "host screens must come before launch"},
        {"host reward-delay -1\n", 1, "host reward-delay takes 0 to 3600 seconds, got -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Result r = run(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, where(c.line) + c.message + "\n");
    }
}

}  // namespace
}  // namespace curbside
