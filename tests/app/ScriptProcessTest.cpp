// Scripts played by the game's binary as a process of its own: what only a process shows, its
// memory while it runs, how it ends on a signal and what it leaves in the temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    std::unique_ptr<ChildProcess> start(const fs::path& script, bool window = false) {
        std::vector<std::string> args = {CURBSIDE_BINARY, "--quiet-log", "--script",
                                         script.string()};
        if (!window) args.insert(args.begin() + 1, "--headless");
        std::vector<std::string> env = {"TMPDIR=" + (dir_ / "tmp").string(),
                                        "SDL_VIDEODRIVER=offscreen"};
        // Under the sanitizers the window's driver has known leaks, suppressed.
        env.push_back("LSAN_OPTIONS=suppressions=" + std::string(CURBSIDE_TEST_DIR) +
                      "/window/lsan.supp:print_suppressions=0");
        return std::make_unique<ChildProcess>(args, env, dir_ / "out.txt", dir_ / "err.txt");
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

}  // namespace
}  // namespace curbside::test
