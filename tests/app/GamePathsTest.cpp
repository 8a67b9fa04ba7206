// Where the game finds its content and keeps its saved data: the same program finds its
// content from a build tree, from any install prefix and through the XDG data folders, and
// keeps the player's data in the XDG data home.
#include "app/GamePaths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace curbside {
namespace {

namespace fs = std::filesystem;

class GamePathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "curbside-paths-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(root_); }

    /// A content folder (a build.json in it) at `dir` under the scratch root.
    fs::path content(const std::string& dir) {
        fs::create_directories(root_ / dir);
        std::ofstream(root_ / dir / "build.json") << R"({"scenes": ["Menu"]})";
        return root_ / dir;
    }

    fs::path root_;
};

TEST_F(GamePathsTest, ContentIsLookedForBesideTheProgramThenInItsPrefixThenInTheXdgFolders) {
    const auto list = GamePaths::contentCandidates("/opt/game/bin/curbside", "/a/share:/b");
    const std::vector<fs::path> expected = {"/opt/game/bin/content",
                                            "/opt/game/share/curbside/content",
                                            "/a/share/curbside/content", "/b/curbside/content"};
    EXPECT_EQ(list, expected);
    EXPECT_EQ(std::string(GamePaths::kInstalledData), "../share/curbside");
}

TEST_F(GamePathsTest, XdgDataDirsDefaultsToTheSystemsAndSkipsRelativeEntries) {
    struct Case {
        const char* xdgDataDirs;
        std::vector<fs::path> expected;
    };
    const std::vector<fs::path> system = {"/usr/local/share/curbside/content",
                                          "/usr/share/curbside/content"};
    const Case cases[] = {
        {nullptr, system},
        {"", system},
        {"relative/share:/x::", {"/x/curbside/content"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataDirs ? c.xdgDataDirs : "(unset)");
        // An unknown program (no /proc) leaves only the XDG folders.
        EXPECT_EQ(GamePaths::contentCandidates({}, c.xdgDataDirs), c.expected);
    }
}

TEST_F(GamePathsTest, TheFirstFolderWithABuildListWins) {
    // A build tree's link beside the program, an install under a prefix, an XDG data folder:
    // each is found from the program's path alone, and a folder without a build.json is
    // passed over.
    struct Case {
        std::vector<std::string> contentAt;  ///< folders made under the scratch root
        std::string found;                   ///< the one found; empty: none
    };
    const Case cases[] = {
        {{"prefix/bin/content", "prefix/share/curbside/content"}, "prefix/bin/content"},
        {{"prefix/share/curbside/content", "xdg/curbside/content"},
         "prefix/share/curbside/content"},
        {{"xdg/curbside/content"}, "xdg/curbside/content"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.empty() ? "none" : c.found);
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
        // An empty folder at the first place: without a build.json it is not content.
        fs::create_directories(root_ / "prefix" / "bin" / "content");
        for (const std::string& dir : c.contentAt)
            content(dir);
        const std::string xdg = (root_ / "xdg").string();
        const auto candidates =
            GamePaths::contentCandidates(root_ / "prefix" / "bin" / "curbside", xdg.c_str());
        const auto found = GamePaths::findContent(candidates);
        if (c.found.empty())
            EXPECT_EQ(found, std::nullopt);
        else
            EXPECT_EQ(found, root_ / c.found);
    }
}

TEST_F(GamePathsTest, SavedDataGoesToTheXdgDataHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/curbside"},
        {nullptr, "/home/p", "/home/p/.local/share/curbside"},
        {"", "/home/p", "/home/p/.local/share/curbside"},
        {"relative", "/home/p", "/home/p/.local/share/curbside"},
        {nullptr, nullptr, fs::current_path() / "curbside-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "-") + " " +
                     (c.home ? c.home : "-"));
        EXPECT_EQ(GamePaths::dataDir(c.xdgDataHome, c.home), c.expected);
    }
}

TEST_F(GamePathsTest, SettingsGoToTheXdgConfigHome) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/x/config", "/home/p", "/x/config/curbside"},
        {nullptr, "/home/p", "/home/p/.config/curbside"},
        {"", "/home/p", "/home/p/.config/curbside"},
        {"relative", "/home/p", "/home/p/.config/curbside"},
        {nullptr, nullptr, fs::current_path() / "curbside-config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "-") + " " +
                     (c.home ? c.home : "-"));
        EXPECT_EQ(GamePaths::configDir(c.xdgConfigHome, c.home), c.expected);
    }
}

}  // namespace
}  // namespace curbside
