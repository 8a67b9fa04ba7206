// The keys as scripts, scenes and the window name them, and a press that acts once.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

TEST(InputTest, KeysAreNamedAsScriptsAndScenesWriteThem) {
    struct Case {
        const char* name;
        KeyCode key;
        const char* canonical;  ///< what keyName gives back
    };
    const Case cases[] = {
        {"Escape", KeyCode::Escape, "Escape"},
        {"Space", KeyCode::Space, "Space"},
        {"Enter", KeyCode::Return, "Return"},
        {"Delete", KeyCode::Delete, "Delete"},
        {"LeftArrow", KeyCode::LeftArrow, "LeftArrow"},
        {"C", KeyCode::C, "C"},
        {"c", KeyCode::C, "C"},
        {"a", KeyCode::A, "A"},
        {"D", KeyCode::D, "D"},
        {"7", static_cast<KeyCode>('7'), "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Input::keyFromName(c.name), c.key) << c.name;
        EXPECT_EQ(Input::keyName(c.key), c.canonical) << c.name;
    }
    EXPECT_EQ(static_cast<int>(KeyCode::C), 99) << "the window hands letters on by character";
    for (const char* bad : {"", "Esc", "escape", "CC", "#", "F1"})
        EXPECT_EQ(Input::keyFromName(bad), std::nullopt) << bad;
    EXPECT_EQ(Input::keyName(KeyCode::None), "");
}

TEST(InputTest, APressIsTakenOnceInItsFrameAndSeenByAll) {
    Input input;
    input.pressKey(KeyCode::Escape);
    EXPECT_FALSE(input.takeKeyDown(KeyCode::Escape)) << "down only from the next frame";
    input.beginFrame();
    EXPECT_TRUE(input.takeKeyDown(KeyCode::Escape));
    EXPECT_FALSE(input.takeKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.getKeyDown(KeyCode::Escape)) << "taking does not hide the press";
    EXPECT_FALSE(input.takeKeyDown(KeyCode::C));
    input.pressKey(KeyCode::Escape);
    input.beginFrame();
    EXPECT_TRUE(input.takeKeyDown(KeyCode::Escape)) << "the next press, the next frame";
    input.beginFrame();
    EXPECT_FALSE(input.takeKeyDown(KeyCode::Escape));
}

TEST(InputTest, AScreenOverTheGameTakesEveryPendingPressInItsOrder) {
    Input input;
    input.pressKey(KeyCode::LeftArrow);
    input.pressKey(KeyCode::Tab);
    input.pressKey(KeyCode::Return);
    std::vector<KeyCode> taken{KeyCode::C};
    input.takePendingKeys(taken);
    EXPECT_EQ(taken, (std::vector<KeyCode>{KeyCode::LeftArrow, KeyCode::Tab, KeyCode::Return}));
    input.beginFrame();
    EXPECT_FALSE(input.getKeyDown(KeyCode::Return)) << "the game does not see a key taken";
    input.takePendingKeys(taken);
    EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace curbside
