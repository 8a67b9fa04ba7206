// The command line over the settings file: what it sets holds for the launch and is never
// written; what the player then changes is theirs, kept, and wins from then on. Nothing is
// written while nothing changed.
#include "app/DesktopSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/settings/SettingsFile.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

class DesktopSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "curbside-desktop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.txt";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void writeFile(const std::string& text) { std::ofstream(file_) << text; }
    std::string fileText() {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool has(const std::string& line) { return fileText().find(line + "\n") != std::string::npos; }

    Log log_;
    fs::path dir_, file_;
};

TEST_F(DesktopSettingsTest, TheCommandLineWinsForTheLaunchAndIsNeverWritten) {
    writeFile(
        "display.size = 1600x900\n"
        "graphics.quality = high\n"
        "language = zh\n"
        "sound.master = 50\n");
    DesktopSettings::Overrides over;
    over.windowSize = std::array<int, 2>{800, 600};
    over.samples = 0;
    over.language = "en";
    DesktopSettings s(file_, log_, over);
    const PlayerSettings& now = s.current();
    EXPECT_EQ(now.display.width, 800);
    EXPECT_EQ(now.display.height, 600);
    EXPECT_EQ(now.graphics->samples, 0) << "--msaa 0 over the High preset's 4";
    EXPECT_TRUE(now.graphics->shadows);
    EXPECT_EQ(now.language, "en");
    EXPECT_EQ(now.sound.master, 0.5f) << "what the command line does not name is the file's";
    const std::string before = fileText();

    // A change of something else is kept; the command line's values are not.
    PlayerSettings next = s.current();
    next.sound.master = 0.25f;
    s.change(next, true);
    EXPECT_TRUE(has("sound.master = 25"));
    EXPECT_TRUE(has("display.size = 1600x900"));
    EXPECT_TRUE(has("graphics.quality = high"));
    EXPECT_TRUE(has("language = zh"));
    EXPECT_EQ(s.current().display.width, 800) << "still this launch's";
    EXPECT_NE(fileText(), before);

    // What the player sets is theirs from then on, over the command line.
    next = s.current();
    next.display.width = 1920;
    next.display.height = 1080;
    next.language = "zh";
    s.change(next, true);
    EXPECT_EQ(s.current().display.width, 1920);
    EXPECT_TRUE(has("display.size = 1920x1080"));
    EXPECT_EQ(s.current().language, "zh");
    EXPECT_EQ(s.current().graphics->samples, 0) << "the multisampling was not touched";
    next = s.current();
    next.graphics = GraphicsSettings::preset(GraphicsQuality::Low);
    s.change(next, true);
    EXPECT_EQ(s.current().graphics, GraphicsSettings::preset(GraphicsQuality::Low));
    EXPECT_TRUE(has("graphics.quality = low"));

    // A launch with that file and no command line: the player's.
    Log again;
    again.setEcho(false);
    DesktopSettings later(file_, again);
    EXPECT_EQ(later.current().display.width, 1920);
    EXPECT_EQ(later.current().language, "zh");
    EXPECT_EQ(later.current().sound.master, 0.25f);
}

TEST_F(DesktopSettingsTest, NothingIsWrittenUntilThePlayerChangesSomethingAndADragIsKeptAtItsEnd) {
    {
        DesktopSettings s(file_, log_);
        EXPECT_EQ(s.current().graphics, GraphicsSettings::preset(GraphicsQuality::Medium))
            << "without a window the machine counts as one without a graphics card";
        s.change(s.current(), true);
        EXPECT_FALSE(fs::exists(file_)) << "the same settings: nothing to write";
        PlayerSettings next = s.current();
        next.sound.music = 0.3f;
        s.change(next, false);  // a slider being dragged
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_EQ(s.current().sound.music, 0.3f) << "applied all the same";
        s.change(next, true);  // let go
        EXPECT_TRUE(has("sound.music = 30"));
        EXPECT_FALSE(fileText().find("graphics.") != std::string::npos)
            << "the machine's own quality is not the player's choice";
    }
    // Without a file (a headless run) the settings hold for the session.
    DesktopSettings none(std::nullopt, log_);
    PlayerSettings next = none.current();
    next.sound.effects = 0;
    none.change(next, true);
    EXPECT_EQ(none.current().sound.effects, 0);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(DesktopSettingsTest, AFileThatCannotBeWrittenIsSaidAndTheChangeHolds) {
    fs::create_directories(file_);  // a folder in the way
    DesktopSettings s(file_, log_);
    PlayerSettings next = s.current();
    next.sound.master = 0.5f;
    s.change(next, true);
    EXPECT_EQ(s.current().sound.master, 0.5f);
    ASSERT_FALSE(log_.lines().empty());
    EXPECT_NE(log_.lines().back().text.find("; the change holds for this session"),
              std::string::npos)
        << log_.lines().back().text;
}

}  // namespace
}  // namespace curbside
