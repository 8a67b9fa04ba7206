#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace curbside {
namespace {

namespace fs = std::filesystem;

/// Sessions played by the game's binary (in the offscreen window, or headless), recorded with
/// --record, and their recordings played again: a replay must reach the same state and write
/// the same log, with or without the window, from a fresh data folder.
class RecordingReplayTest : public ::testing::Test {
  protected:
    struct Run {
        int status = -1;
        std::string out, log;
    };

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "curbside-replay-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// The binary with `arguments`, in the offscreen window unless they say --headless; the
    /// log without the stores' lines (they name the data folder, fresh for each run).
    Run play(const std::string& arguments) {
        // Under the sanitizers the driver's known leaks are suppressed, and not listed on
        // standard error, where the log is compared.
        std::string env = "SDL_VIDEODRIVER=offscreen LSAN_OPTIONS=suppressions='" +
                          std::string(CURBSIDE_TEST_DIR) +
                          "/window/lsan.supp':print_suppressions=0 ";
        fs::path err = dir_ / "stderr.txt";
        std::string command =
            env + "'" + CURBSIDE_BINARY + "' " + arguments + " 2>'" + err.string() + "'";
        Run r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            r.out.append(buffer, n);
        int raw = pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(read(err));
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("prefs: ")) r.log += line + "\n";
        return r;
    }

    fs::path dir_;
};

// What the tests print at the end of a session and of its replays: values that drift at the
// first frame that differs (the car's speed and wheel, the camera, the clock).
constexpr const char* kFinalPrints =
    "print Engine.frameCount\n"
    "print Engine.realtime\n"
    "print MenuController.carAcikKapali[4]\n"
    "print tag:Player/VehicleController.speedKmh\n"
    "print tag:Player/VehicleController.frontLeftWheelRpm\n"
    "print tag:Player/VehicleController.steerInput\n"
    "print CameraManager.mode\n";

// A player's session in the window: the menus with the mouse, a rewarded video closed early
// with its ×, a relaunch, then driving with the mouse on the wheel, a finger on the gas, the
// keyboard's steering and gas, and a game controller, at two frame lengths.
constexpr const char* kWindowSession = R"(host channel none
pref plain int LockFreeModelPanelHidden 1
pref obscured int OynamaSekli 2
pref obscured float ToplamPara 300
launch
await scene MainMenu
set MenuController.carNumber 4
click 640 295
click 640 575
click 510 480
wait 0.4
click 1236 44
wait 1.5
click 770 480
relaunch
await scene MainMenu
press @GarageBtn
press @DriveBtn
press @FreeBtn
await scene Free 2
wait 1
mouse down 160 580
mouse move 200 580
frames 3
mouse move 270 590
wait 0.5
mouse up
frametime 0.02
touch down 0 1200 605
wait 1
hold RightArrow down
wait 0.3
hold RightArrow up
touch up 0
hold UpArrow down
hold LeftArrow down
wait 0.4
hold LeftArrow up
wait 0.1
hold UpArrow up
key C
pad attach
pad axis triggerleft 0.5
pad axis leftx -0.6
wait 0.5
pad axis triggerleft 0
pad axis leftx 0
pad button y down
frames 2
pad button y up
pad detach
wait 0.5
)";

TEST_F(RecordingReplayTest, AWindowSessionReplaysTheSameHeadlessAndInTheWindow) {
    fs::path session = write("session.script", std::string(kWindowSession) + kFinalPrints);
    fs::path recording = dir_ / "recording.script";
    Run original =
        play("--script '" + session.string() + "' --record '" + recording.string() + "'");
    ASSERT_EQ(original.status, 0) << original.out << original.log;
    ASSERT_NE(original.log.find("host: video closed early"), std::string::npos);

    std::string recorded = read(recording);
    // The pointer, the pad and the frames as a replay without a window takes them.
    for (const char* part :
         {"\npointer down mouse 1236 44\n", "\npointer down 0 1200 605\n", "\ninput brake 0.49",
          "\ninput stick -0.59", "\nkey C\n", "\nhold C down\n", "\nrelaunch\n",
          "\nhold UpArrow down\n", "frames-of 0.02*", "\nhost screens\n"})
        EXPECT_NE(recorded.find(part), std::string::npos) << part;
    // The keyboard's pedals and steering are the keys held, which the replay holds alike.
    EXPECT_EQ(recorded.find("\ninput gas"), std::string::npos);
    EXPECT_EQ(recorded.find("\ninput horizontal"), std::string::npos);
    EXPECT_EQ(recorded.find("\nmouse "), std::string::npos);
    EXPECT_EQ(recorded.find("\npad "), std::string::npos);

    fs::path replay = write("replay.script", recorded + kFinalPrints);
    Run headless = play("--headless --script '" + replay.string() + "'");
    EXPECT_EQ(headless.status, 0) << headless.out;
    EXPECT_EQ(headless.out, original.out);
    EXPECT_EQ(headless.log, original.log);

    Run window = play("--script '" + replay.string() + "'");
    EXPECT_EQ(window.status, 0) << window.out;
    EXPECT_EQ(window.out, original.out);
    EXPECT_EQ(window.log, original.log);
}

// Progress saved before the session (coins, an owned car, the wheel layout) comes with the
// recording: played in a fresh data folder it starts from the same place and ends the same.
TEST_F(RecordingReplayTest, ASessionFromSavedProgressReplaysInAFreshDataFolder) {
    fs::path data = dir_ / "data";
    fs::path setup = write("setup.script",
                           "pref obscured float ToplamPara 5000.25\n"
                           "pref obscured int CarAcikKapali3 1\n"
                           "pref obscured int OynamaSekli 2\n"
                           "pref plain int LockFreeModelPanelHidden 1\n"
                           "launch\nawait scene MainMenu\n");
    ASSERT_EQ(
        play("--headless --script '" + setup.string() + "' --data-dir '" + data.string() + "'")
            .status,
        0);
    const std::string checks =
        "print MenuController.carAcikKapali[3]\n"
        "print Engine.frameCount\n"
        "print tag:Player/VehicleController.speedKmh\n";
    fs::path session = write("session.script",
                             "launch\nawait scene MainMenu\nset MenuController.carNumber 3\n"
                             "press @GarageBtn\npress @DriveBtn\npress @FreeBtn\n"
                             "await scene Free 2\ninput gas 1\nwait 1.5\n" +
                                 checks);
    fs::path recording = dir_ / "recording.script";
    Run original = play("--headless --script '" + session.string() + "' --data-dir '" +
                        data.string() + "' --record '" + recording.string() + "'");
    ASSERT_EQ(original.status, 0) << original.out << original.log;
    EXPECT_NE(original.out.find("1\n"), std::string::npos);

    std::string recorded = read(recording);
    EXPECT_NE(recorded.find("\npref obscured float ToplamPara 5000.25\n"), std::string::npos);
    EXPECT_NE(recorded.find("\npref obscured int CarAcikKapali3 1\n"), std::string::npos);
    EXPECT_NE(recorded.find("\nexpect pref obscured ToplamPara 5000.25\n"), std::string::npos);
    // No --data-dir: a fresh temporary folder, as on another machine.
    fs::path replay = write("replay.script", recorded + checks);
    Run fresh = play("--headless --script '" + replay.string() + "'");
    EXPECT_EQ(fresh.status, 0) << fresh.out;
    EXPECT_EQ(fresh.out, original.out);
    EXPECT_EQ(fresh.log, original.log);
    // Without its saved values the same frames end elsewhere: the replay's expectations
    // notice (the coins, and the car that is not owned).
    std::string stripped;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("pref ") || line == "pref erase") stripped += line + "\n";
    Run without = play("--headless --script '" + write("stripped.script", stripped).string() + "'");
    EXPECT_EQ(without.status, 1);
    EXPECT_NE(without.out.find("ToplamPara"), std::string::npos) << without.out;
}

// A replay that goes another way than its recording fails, and says where: every second the
// recording checks the player's car and the log so far, and at the end every saved value the
// session changed. With one gas line taken out the car is elsewhere at the next check; with the
// paint's confirmation taken out the log differs at the next check (no video was asked for)
// and the paint is not saved at the end. Both replayed with status 0 before, when only the
// scene, the coins, the clock and the last five log lines were checked.
TEST_F(RecordingReplayTest, AReplayThatGoesAnotherWayFailsAtTheFirstCheckAfterIt) {
    fs::path session = write("session.script",
                             "host channel none\nlaunch\nawait scene MainMenu\n"
                             "press @GarageBtn\npress @PaintBtn\npress @RedSwatch\n"
                             "press @ColorLockConfirmBtn\nwait 1.2\npress @DriveBtn\n"
                             "press @FreeBtn\nawait scene Free 2\nwait 1\nhold UpArrow down\n"
                             "wait 1.5\nhold UpArrow up\nwait 0.5\nhold UpArrow down\nwait 2\n");
    fs::path recording = dir_ / "recording.script";
    Run original = play("--headless --script '" + session.string() + "' --record '" +
                        recording.string() + "'");
    ASSERT_EQ(original.status, 0) << original.out << original.log;
    std::vector<std::string> lines;
    std::istringstream in(read(recording));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(play("--headless --script '" + recording.string() + "'").status, 0);

    struct Case {
        const char* taken;  // the first line of the recording that is this
        const char* diverged;
        const char* atTheEnd;
    };
    const Case cases[] = {
        {"hold UpArrow down", "the player's car at ", nullptr},
        {"press @ColorLockConfirmBtn", " log lines since the launch, digest ",
         "expected pref plain CarColor_0 \"239,49,57\", got missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        auto at = std::find(lines.begin(), lines.end(), c.taken);
        ASSERT_NE(at, lines.end());
        std::string text;
        for (auto l = lines.begin(); l != lines.end(); ++l)
            if (l != at) text += *l + "\n";
        // Where it must fail: the first check after the line taken out (numbered without it).
        auto check = std::find_if(
            at, lines.end(), [](const std::string& l) { return l.starts_with("expect replay "); });
        ASSERT_NE(check, lines.end());
        const std::string where = (dir_ / "diverged.script").string() + ":" +
                                  std::to_string(check - lines.begin()) + ": ";
        Run replay = play("--headless --script '" + write("diverged.script", text).string() + "'");
        EXPECT_EQ(replay.status, 1);
        EXPECT_TRUE(replay.out.starts_with(where + "expected the recorded session at frame "))
            << replay.out;
        std::string first = replay.out.substr(0, replay.out.find('\n'));
        EXPECT_NE(first.find(c.diverged), std::string::npos) << first;
        EXPECT_NE(first.find("the replay went another way here"), std::string::npos) << first;
        // Later checks are not reported: they would all fail.
        EXPECT_EQ(replay.out.find("expected the recorded session", first.size()), std::string::npos)
            << replay.out;
        if (c.atTheEnd) {
            EXPECT_NE(replay.out.find(c.atTheEnd), std::string::npos) << replay.out;
        }
    }
}

// The game in its window as a player runs it: frames of the measured length, written exactly,
// so the replay's clock ends on the same bits.
TEST_F(RecordingReplayTest, TheRealTimeWindowRecordsItsMeasuredFrames) {
    fs::path recording = dir_ / "live.script";
    Run live = play("--mute --seconds 1 --data-dir '" + (dir_ / "data").string() + "' --record '" +
                    recording.string() + "'");
    ASSERT_EQ(live.status, 0) << live.log;
    std::string recorded = read(recording);
    EXPECT_NE(recorded.find("\nhost reward-delay 5\n"), std::string::npos);
    EXPECT_NE(recorded.find("\nframes-of "), std::string::npos);
    EXPECT_NE(recorded.find("\nexpect value Engine.realtime "), std::string::npos);
    Run replay = play("--headless --script '" + recording.string() + "'");
    EXPECT_EQ(replay.status, 0) << replay.out;
}

}  // namespace
}  // namespace curbside
