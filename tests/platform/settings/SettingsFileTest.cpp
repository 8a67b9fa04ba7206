// The settings file as a player or a later version of the game may leave it: good lines read,
// every damaged or unknown line reported with its line and its setting left at its default,
// nothing else lost; and what the game writes reads back the same.
#include "platform/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// Keeps the order in which the errors were logged and drops lines of other levels, so comparing
// the whole vector also proves that no further error was reported.
std::vector<std::string> errors(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.level == Log::Level::Error) out.push_back(l.text);
    return out;
}

// One line each (after a line that stays good), what it leaves and what the log says.
TEST(SettingsFileTest, EachDamagedOrUnknownLineIsReportedAndKeepsItsDefault) {
    // Each row supplies the second line of a two-line file. The rows that compare with d check the
    // whole object, so a refused line may not disturb any other setting either.
    struct Case {
        const char* line;
        const char* logged;  ///< the message after "settings: s.txt:2: "; "" for none
        std::function<bool(const PlayerSettings&)> holds;
    };
    PlayerSettings d;  // as the first line leaves it
    // The file holds percentages and the settings hold fractions: 50 on the first line becomes
    // 0.5.
    d.sound.master = 0.5f;
    const Case cases[] = {
        {"display.mode = fullscreen", "", [](auto& s) { return s.display.fullscreen; }},
        {"display.size = 1600x900", "",
         [](auto& s) { return s.display.width == 1600 && s.display.height == 900; }},
        {"  display.vsync=off  ", "", [](auto& s) { return !s.display.vsync; }},
        {"graphics.quality = low", "",
         [](auto& s) { return s.graphics == GraphicsSettings::preset(GraphicsQuality::Low); }},
        {"sound.music = 40", "", [](auto& s) { return s.sound.music == 0.4f; }},
        {"keys.gas = I UpArrow", "",
         [](auto& s) {
             return s.controls.key(InputAction::Gas, 0) == KeyCode('i') &&
                    s.controls.key(InputAction::Gas, 1) == KeyCode::UpArrow;
         }},
        {"keys.camera = none", "",
         [](auto& s) { return s.controls.key(InputAction::Camera, 0) == KeyCode::None; }},
        {"pad.handbrake = B", "",
         [](auto& s) { return s.controls.pad(InputAction::Handbrake) == PadInput::B; }},
        {"language = en", "", [](auto& s) { return s.language == "en"; }},
        {"# display.mode = fullscreen", "", [&](auto& s) { return s == d; }},
        {"display.size = 12x",
         "display.size: \"12x\" is not a size like 1280x720 (64 to 16384 a "
         "side); 1280x720 is used",
         [&](auto& s) { return s == d; }},
        {"display.size = 99999x720",
         "display.size: \"99999x720\" is not a size like 1280x720 (64 "
         "to 16384 a side); 1280x720 is used",
         [&](auto& s) { return s == d; }},
        {"display.mode = big",
         "display.mode: \"big\" is not windowed or fullscreen; windowed is "
         "used",
         [&](auto& s) { return s == d; }},
        {"sound.master = 140",
         "sound.master: \"140\" is not a percentage from 0 to 100; 100 is "
         "used",
         [&](auto& s) { return s == d; }},
        {"sound.effects = loud",
         "sound.effects: \"loud\" is not a percentage from 0 to 100; 100 "
         "is used",
         [&](auto& s) { return s == d; }},
        {"graphics.quality = ultra",
         "graphics.quality: \"ultra\" is not low, medium, high or "
         "custom; the machine's own quality is used",
         [](auto& s) { return !s.graphics; }},
        {"keys.brake = Q R T",
         "keys.brake: \"Q R T\" names more than two keys; its default keys "
         "are used",
         [&](auto& s) { return s == d; }},
        {"keys.brake = F1",
         "keys.brake: \"F1\" is not a key that can be bound; its default keys "
         "are used",
         [&](auto& s) { return s == d; }},
        {"keys.left = A A", "keys.left: \"A A\" names one key twice; its default keys are used",
         [&](auto& s) { return s == d; }},
        {"pad.gas = Trigger", "pad.gas: \"Trigger\" is not a pad input; its default is used",
         [&](auto& s) { return s == d; }},
        {"language = fr", "language: \"fr\" is not zh or en; the desktop's language is used",
         [&](auto& s) { return s == d; }},
        {"vsync", "not a \"key = value\" line; ignored", [&](auto& s) { return s == d; }},
        {"= on", "not a \"key = value\" line; ignored", [&](auto& s) { return s == d; }},
        {"graphics.shadows = off",
         "graphics.shadows counts only with graphics.quality = custom; ignored",
         [](auto& s) { return !s.graphics; }},
        {"display.brightness = 80",
         "unknown setting \"display.brightness\"; kept in the file, not "
         "used",
         [](auto& s) {
             // The line is kept word for word, key and value together, which is what lets it be
             // written back later.
             return s.unknownLines == std::vector<std::string>{"display.brightness = 80"};
         }},
    };
    // Each row gets its own log and its own parse, so an error or a setting from one row cannot
    // make another pass.
    for (const Case& c : cases) {
        Log log;
        // Lines are still recorded with the echo off; errors(log) reads them below.
        log.setEcho(false);
        PlayerSettings s =
            SettingsFile::parse(std::string("sound.master = 50\n") + c.line + "\n", "s.txt", log);
        EXPECT_EQ(s.sound.master, 0.5f) << c.line << ": the good line before it still counts";
        EXPECT_TRUE(c.holds(s)) << c.line;
        auto logged = errors(log);
        if (*c.logged)
            EXPECT_EQ(logged,
                      std::vector<std::string>{std::string("settings: s.txt:2: ") + c.logged})
                << c.line;
        else
            EXPECT_TRUE(logged.empty()) << c.line << ": " << (logged.empty() ? "" : logged[0]);
    }
}

// Conflicts are settled in file order. A key named on an earlier line is refused to a later one,
// while a key that another action holds only by default is handed over without an error.
TEST(SettingsFileTest, AKeyBoundOnTwoLinesStaysWithTheEarlierAndALineBeatsADefault) {
    Log log;
    log.setEcho(false);
    PlayerSettings s = SettingsFile::parse(
        "keys.gas = I\n"
        "keys.brake = K I\n"  // I is the gas's: the brake keeps Down and S
        "keys.camera = A\n"   // A was the left's default: the camera has it now
        "pad.camera = A\n"    // and the handbrake's pad A
        "pad.gas = B\n"
        "pad.brake = B\n",  // the gas's
        "s.txt", log);
    const KeyBindings& k = s.controls;
    EXPECT_EQ(k.key(InputAction::Gas, 0), KeyCode('i'));
    EXPECT_EQ(k.key(InputAction::Gas, 1), KeyCode::None);
    EXPECT_EQ(k.key(InputAction::Brake, 0), KeyCode::DownArrow);
    EXPECT_EQ(k.key(InputAction::Brake, 1), KeyCode::S);
    EXPECT_EQ(k.key(InputAction::Camera, 0), KeyCode::A);
    // Losing A empties only the slot that held it. The arrow key in slot 0 stays where it was.
    EXPECT_EQ(k.key(InputAction::Left, 0), KeyCode::LeftArrow);
    EXPECT_EQ(k.key(InputAction::Left, 1), KeyCode::None);
    EXPECT_EQ(k.pad(InputAction::Camera), PadInput::A);
    EXPECT_EQ(k.pad(InputAction::Handbrake), PadInput::None);
    EXPECT_EQ(k.pad(InputAction::Gas), PadInput::B);
    // B went to the gas one line earlier, so the brake falls back to its own default trigger.
    EXPECT_EQ(k.pad(InputAction::Brake), PadInput::LeftTrigger);
    EXPECT_EQ(errors(log),
              (std::vector<std::string>{
                  "settings: s.txt:2: keys.brake: I is bound on an earlier line; its default "
                  "keys are used",
                  "settings: s.txt:6: pad.brake: B is bound on an earlier line; its default is "
                  "used"}));
}

TEST(SettingsFileTest, WhatIsWrittenReadsBackTheSame) {
    PlayerSettings s;
    s.display = {true, 1600, 900, false};
    // A preset with values changed by hand, so the text cannot stand for it by a preset's name and
    // has to carry the single values as well.
    GraphicsSettings custom = GraphicsSettings::preset(GraphicsQuality::High);
    custom.shadows = false;
    custom.drawDistance = 0.8f;
    s.graphics = custom;
    s.sound = {0.75f, 0.2f, 0};
    ASSERT_EQ(s.controls.setKey(InputAction::Gas, 1, KeyCode('i')), std::nullopt);
    ASSERT_EQ(s.controls.setKey(InputAction::Pause, 1, KeyCode::LeftShift), std::nullopt);
    ASSERT_EQ(s.controls.setPad(InputAction::Camera, PadInput::DpadUp), std::nullopt);
    // An action without a pad input has to be written out as such. If its line were left out,
    // reading would bring the default back and the comparison below would fail.
    ASSERT_EQ(s.controls.setPad(InputAction::Left, PadInput::None), std::nullopt);
    s.language = "zh";
    // This line must survive the round trip too. Reading it logs an error, which the loop below
    // therefore allows.
    s.unknownLines = {"future.setting = 3"};
    // The second round takes untouched defaults, where the graphics choice is empty and must come
    // back empty.
    for (const PlayerSettings& each : {s, PlayerSettings{}}) {
        Log log;
        log.setEcho(false);
        std::string text = SettingsFile::format(each);
        EXPECT_EQ(SettingsFile::parse(text, "s.txt", log), each) << text;
        // Any other error would mean that format wrote a line which parse refuses.
        for (const std::string& e : errors(log))
            EXPECT_NE(e.find("unknown setting \"future.setting\""), std::string::npos) << e;
    }
    // Without this line the single graphics values would be ignored on reading, since they count
    // only with the custom quality.
    EXPECT_NE(SettingsFile::format(s).find("graphics.quality = custom\n"), std::string::npos);
    EXPECT_EQ(SettingsFile::format(PlayerSettings{}).find("graphics."), std::string::npos)
        << "a player who never chose keeps the machine's own";
}

TEST(SettingsFileTest, TheFileIsReplacedWholeAndAMissingOneGivesTheDefaults) {
    // The process number keeps test runs at the same time apart, and the removal clears what an
    // earlier run with the same number may have left.
    fs::path dir = fs::temp_directory_path() / ("curbside-settings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // Neither of the two folders exists yet, so the first write has to create both.
    fs::path file = dir / "deeper" / "settings.txt";
    Log log;
    log.setEcho(false);
    EXPECT_EQ(SettingsFile::read(file, log), PlayerSettings{});
    EXPECT_TRUE(log.lines().empty()) << "a first launch has no file";
    PlayerSettings s;
    s.sound.master = 0.3f;
    std::string error;
    ASSERT_TRUE(SettingsFile::write(file, s, error)) << error;
    // The second write meets an existing file. Reading must then give 0.6, not the 0.3 of the
    // first.
    s.sound.master = 0.6f;
    ASSERT_TRUE(SettingsFile::write(file, s, error)) << error;
    EXPECT_EQ(SettingsFile::read(file, log), s);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.txt"}) << "no half-written file left";

    // A folder where the file should be cannot be written, and says so.
    fs::path folder = dir / "folder";
    // A folder with the file's own name blocks the write whatever the permissions are, so the
    // outcome does not depend on the user running the test.
    fs::create_directories(folder / "settings.txt");
    EXPECT_FALSE(SettingsFile::write(folder / "settings.txt", s, error));
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    EXPECT_EQ(SettingsFile::read(folder / "settings.txt", log), PlayerSettings{});
    // Unlike a missing file, a folder in its place is reported. The log was still empty before
    // this read, so the one error belongs to it.
    EXPECT_EQ(errors(log).size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace curbside
