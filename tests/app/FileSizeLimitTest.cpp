// The game under a file-size limit (the shell's ulimit -f): a write past it would raise
// SIGXFSZ, which kills a process by default before its saves can say a word. The game ignores
// it from start-up on, so the write fails as on a full disk and the saves deal with it as one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace curbside {
namespace {

namespace fs = std::filesystem;

TEST(FileSizeLimitTest, AFileSizeLimitIsAFullDiskAndNeverKillsTheGame) {
    std::string pattern = (fs::temp_directory_path() / "curbside-fsize-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path script = dir / "play.script";
    // Written before the limit: the session plays on the coins it was given.
    std::ofstream(script) << "launch\n"
                             "await scene MainMenu\n"
                             "pref obscured float ToplamPara 5\n"
                             "expect pref obscured ToplamPara 5\n";
    const std::string command = "ulimit -f 0 && exec '" + std::string(CURBSIDE_BINARY) +
                                "' --headless --script '" + script.string() + "' --data-dir '" +
                                (dir / "data").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        said.append(buffer, n);
    const int status = pclose(pipe);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << (WIFSIGNALED(status) ? " (killed by a signal)" : "")
        << ", the game said:\n"
        << said.substr(0, 2000);
    const std::string line = "prefs: cannot use " + (dir / "data" / "prefs.sqlite").string() +
                             ": it is on a full disk (the file may grow no larger: a file-size "
                             "limit); preferences are kept in memory for this session";
    EXPECT_NE(said.find(line), std::string::npos) << said.substr(0, 2000);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace curbside
