// Scripts played by the game's binary as a process of its own: what only a process shows, its
// memory while it runs, how it ends on a signal and what it leaves in the temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/ChildProcess.h"

namespace curbside::test {
namespace {

namespace fs = std::filesystem;

class ScriptProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "curbside-process-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        // The runs' own temporary folders go here, where the test can see them.
        fs::create_directories(dir_ / "tmp");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// The binary playing `script` (headless unless `window`), with TMPDIR in the test's folder.
    std::unique_ptr<ChildProcess> start(const fs::path& script, bool window = false,
                                        const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {CURBSIDE_BINARY, "--quiet-log", "--script",
                                         script.string()};
        args.insert(args.end(), more.begin(), more.end());
        if (!window) args.insert(args.begin() + 1, "--headless");
        std::vector<std::string> env = {"TMPDIR=" + (dir_ / "tmp").string(),
                                        "SDL_VIDEODRIVER=offscreen"};
        // Under the sanitizers the window's driver has known leaks, suppressed.
        env.push_back("LSAN_OPTIONS=suppressions=" + std::string(CURBSIDE_TEST_DIR) +
                      "/window/lsan.supp:print_suppressions=0");
        return std::make_unique<ChildProcess>(args, env, dir_ / "out.txt", dir_ / "err.txt");
    }
    /// The names in the runs' temporary folder.
    std::set<std::string> temporaries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ / "tmp"))
            names.insert(e.path().filename().string());
        return names;
    }
    /// Whether the run (the only one) has launched: its stores are open in its data folder.
    bool launched() const {
        auto names = temporaries();
        return names.size() == 1 && fs::exists(dir_ / "tmp" / *names.begin() / "prefs.sqlite");
    }
    /// The files of the test's folder whose names start with `prefix`.
    std::vector<std::string> filesStarting(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with(prefix))
                names.push_back(e.path().filename().string());
        return names;
    }
    std::uintmax_t sizeOf(const std::string& name) const {
        std::error_code ec;
        std::uintmax_t n = fs::file_size(dir_ / name, ec);
        return ec ? 0 : n;
    }

    fs::path dir_;
};

// `listen` writes the sound to its file as it is mixed: a day of it (15 GB) is asked for, and
// while the file grows by 64 MB the process's memory stays where it was (it grew by as much
// as the sound, 176 kB a second of it, and wrote nothing until the end).
TEST_F(ScriptProcessTest, ListenWritesTheSoundAsItIsMixedInFlatMemory) {
    fs::path script = write("listen.script",
                            "host channel none\nlaunch\nawait scene MainMenu\nframetime 1\n"
                            "listen 86400 day.wav\n");
    auto game = start(script);
    constexpr std::uintmax_t kMB = 1 << 20;
    ASSERT_TRUE(game->waitFor(30, [&] { return sizeOf("day.wav") >= 4 * kMB; }))
        << "the file does not grow while listening: " << sizeOf("day.wav") << " bytes\n"
        << read("err.txt");
    long before = game->residentKb();
    ASSERT_TRUE(game->waitFor(120, [&] { return sizeOf("day.wav") >= 68 * kMB; }))
        << read("err.txt");
    long after = game->residentKb();
    EXPECT_LT(after - before, 16 * 1024) << "kB resident: " << before << " then " << after;
}

// Ctrl-C and SIGTERM (as `timeout` sends it) end a script in the window as they end one
// headless: at the frame where they came, the normal way (the app stops, the stores close),
// with the line and the signal said and the shell's status for it; the run's temporary data
// folder goes. Before, the window's ignored both and a headless run died with its folder left.
TEST_F(ScriptProcessTest, ASignalEndsAScriptTheNormalWayInTheWindowAndHeadless) {
    struct Case {
        bool window;
        int signal;
        const char* name;
    };
    const Case cases[] = {{true, SIGTERM, "SIGTERM"},
                          {true, SIGINT, "SIGINT"},
                          {false, SIGTERM, "SIGTERM"},
                          {false, SIGINT, "SIGINT"}};
    fs::path script = write("long.script", "host channel none\nlaunch\nwait 3600\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window ? "window, " : "headless, ") + c.name);
        auto game = start(script, c.window);
        ASSERT_TRUE(game->waitFor(60, [&] { return launched(); })) << read("err.txt");
        // Twice, as `timeout` sends it (to the process, then to its group).
        game->signal(c.signal);
        game->signal(c.signal);
        std::optional<int> status = game->wait(60);
        ASSERT_TRUE(status) << "still running a minute after " << c.name;
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 128 + c.signal);
        EXPECT_NE(read("err.txt").find(script.string() + ":3: stopped by " + c.name + "\n"),
                  std::string::npos)
            << read("err.txt");
        EXPECT_EQ(temporaries(), std::set<std::string>{});
    }
}

// A run killed outright (SIGKILL) or crashed leaves its data folder; the next run removes the
// folders whose process is gone and whose lock nobody holds, and nothing else.
TEST_F(ScriptProcessTest, TheNextRunRemovesTheDataFoldersOfDeadRunsOnly) {
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string deadRun = "curbside-run-" + std::to_string(dead) + "-Ab3dEf";
    const std::string liveRun = "curbside-run-" + std::to_string(getpid()) + "-Ab3dEf";
    // Its PID is gone here, but a process (of another PID namespace, say) holds its lock.
    const std::string lockedRun = "curbside-run-" + std::to_string(dead) + "-Lock3d";
    const std::string earlierBuild = "curbside-run-Xy12Ab";
    for (const std::string& name : {deadRun, liveRun, lockedRun, earlierBuild}) {
        fs::create_directories(dir_ / "tmp" / name);
        std::ofstream(dir_ / "tmp" / name / "prefs.sqlite") << "saved";
    }
    int lock = open((dir_ / "tmp" / lockedRun).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);

    auto game = start(write("quick.script", "host channel none\nlaunch\nframes 2\n"));
    std::optional<int> status = game->wait(60);
    close(lock);
    ASSERT_TRUE(status && WIFEXITED(*status)) << read("err.txt");
    EXPECT_EQ(WEXITSTATUS(*status), 0) << read("err.txt");
    EXPECT_EQ(temporaries(), (std::set<std::string>{liveRun, lockedRun, earlierBuild}));
}

// --record never destroys what it names. The script being played, by any name, is refused
// before anything plays (it was cut to a one-frame recording of its own launch). Any other
// file that exists is replaced only when the recording ends, whole, and the run says so at
// the start; a run killed before then leaves it as it was, the recording so far beside it.
TEST_F(ScriptProcessTest, ARecordingNeverReplacesTheScriptAndReplacesNoFileUnsaid) {
    const std::string playing = "host channel none\nlaunch\nframes 2\n";
    fs::path script = write("s.script", playing);
    fs::create_symlink(script, dir_ / "link.script");
    for (const fs::path& same : {script, dir_ / "link.script", dir_ / "." / "s.script"}) {
        SCOPED_TRACE(same);
        auto game = start(script, false, {"--record", same.string()});
        std::optional<int> status = game->wait(60);
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 2);
        EXPECT_EQ(read("err.txt"), script.string() + ":0: --record " + same.string() +
                                       " is the script being played; record to another file\n");
        EXPECT_EQ(read("s.script"), playing);
    }

    write("old.txt", "keep me");
    auto ended = start(script, false, {"--record", (dir_ / "old.txt").string()});
    std::optional<int> status = ended->wait(60);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << read("err.txt");
    EXPECT_NE(read("err.txt").find("--record: " + (dir_ / "old.txt").string() +
                                   " exists: the recording replaces it when it ends"),
              std::string::npos)
        << read("err.txt");
    EXPECT_TRUE(read("old.txt").starts_with("# A Curbside session recorded")) << read("old.txt");
    EXPECT_EQ(filesStarting("old.partial-"), std::vector<std::string>{});

    write("kept.txt", "keep me");
    auto killed = start(write("long.script", "host channel none\nlaunch\nwait 3600\n"), false,
                        {"--record", (dir_ / "kept.txt").string()});
    // Killed once the recording has begun: its header is in the partial file.
    auto begun = [&] {
        std::vector<std::string> partial = filesStarting("kept.partial-");
        return partial.size() == 1 && read(partial[0]).ends_with("launch\n");
    };
    ASSERT_TRUE(killed->waitFor(60, begun)) << read("err.txt");
    killed->signal(SIGKILL);
    ASSERT_TRUE(killed->wait(60));
    EXPECT_EQ(read("kept.txt"), "keep me");
    std::vector<std::string> partial = filesStarting("kept.partial-");
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_TRUE(partial[0].ends_with(".txt")) << partial[0];
    EXPECT_TRUE(read(partial[0]).starts_with("# A Curbside session recorded"));
}

}  // namespace
}  // namespace curbside::test
