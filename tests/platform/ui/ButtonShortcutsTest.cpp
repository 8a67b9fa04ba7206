// Keys that press buttons: one press clicks the one button the player sees on top among those
// answering that key, headless as in the window.
#include "platform/ui/ButtonShortcuts.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

// Back (top left) and Pause (top right) both answer Escape and lie apart; Cover is a panel
// over Pause alone, Popup a panel shown beside both with its own Escape button, Camera answers
// C. Each button pings a recorder of its own name, so the journal says which were clicked.
constexpr const char* kScene = R"({"objects": [
  {"name": "back", "components": [{"type": "Recorder", "label": "back", "logFrames": false}]},
  {"name": "pause", "components": [{"type": "Recorder", "label": "pause", "logFrames": false}]},
  {"name": "close", "components": [{"type": "Recorder", "label": "close", "logFrames": false}]},
  {"name": "camera", "components": [{"type": "Recorder", "label": "camera", "logFrames": false}]},
  {"name": "Canvas", "components": [{"type": "RectTransform", "rect": [0, 0, 1280, 720]}],
   "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "rect": [20, 20, 100, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "Escape", "onClick": [{"target": "back", "method": "Ping"}]}],
     "children": [{"name": "Label", "components": [
      {"type": "RectTransform", "rect": [0, 0, 100, 60]}, {"type": "Text", "text": "back"}]}]},
    {"name": "Pause", "components": [
      {"type": "RectTransform", "rect": [1160, 20, 100, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "Escape", "onClick": [{"target": "pause", "method": "Ping"}]}]},
    {"name": "Camera", "components": [
      {"type": "RectTransform", "rect": [1160, 100, 100, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "C", "onClick": [{"target": "camera", "method": "Ping"}]}]},
    {"name": "Popup", "active": false, "components": [
      {"type": "RectTransform", "rect": [400, 200, 480, 300]}, {"type": "Image"}],
     "children": [{"name": "Close", "components": [
      {"type": "RectTransform", "rect": [190, 220, 100, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "Escape", "onClick": [{"target": "close", "method": "Ping"}]}]}]},
    {"name": "Cover", "active": false, "components": [
      {"type": "RectTransform", "rect": [1000, 0, 280, 200]}, {"type": "Image"}]}]}]})";

// Each test starts from a newly entered Hud scene and reads its clicks from journal_, where a
// pinged Recorder leaves "ping" and its label. Names differ only by case: "Pause" is the button on
// the canvas, "pause" the recorder it pings, so a look-up has to use the right one.
class ButtonShortcutsTest : public EngineFixture {
  protected:
    void SetUp() override {
        // Bad is listed here but gets its text only in the test that loads it.
        buildList({"Hud", "Bad"});
        scene("Hud", kScene);
        enter("Hud");  // headless: no renderer lists the interface
        // Drops whatever entering the scene recorded, so that a test can compare the whole journal
        // with the clicks it caused.
        journal_.clear();
    }
    void TearDown() override { engine().shutdown(); }

    /// The key goes down in the next frame, which runs.
    void press(KeyCode key) {
        // The key has to be queued before the frame runs, since it is that frame which turns it
        // into a click.
        engine().input().pressKey(key);
        frames(1);
    }
    using Pings = std::vector<std::string>;

  public:  // for the cases' set-ups
    // Finds inactive objects too, which the tests need to switch Popup and Cover on. The result is
    // dereferenced unchecked, so the name must exist in the scene. It is public because the
    // lambdas in the table below belong to a class derived from this one, and C++ does not let
    // them reach protected members through a ButtonShortcutsTest&.
    GameObject& object(const char* name) { return *engine().findAnyByName(name); }
    Button& button(const char* name) { return *object(name).getComponent<Button>(); }
};

TEST_F(ButtonShortcutsTest, OnePressClicksOnlyTheButtonDrawnLastOfThoseShownTogether) {
    // Pause comes after Back under Canvas, so it is drawn later and wins, although neither covers
    // the other. Asking for the target clicks nothing: the journal holds a single ping after the
    // press that follows.
    EXPECT_EQ(ButtonShortcuts::target(engine(), KeyCode::Escape), &button("Pause"));
    press(KeyCode::Escape);
    EXPECT_EQ(journal_, (Pings{"ping pause"}));
    // Two presses reaching the same frame are one press; the next frame's is another.
    engine().input().pressKey(KeyCode::Escape);
    press(KeyCode::Escape);
    press(KeyCode::Escape);
    // One ping from the first press, one from the two presses that shared a frame, one from the
    // frame after.
    EXPECT_EQ(journal_, (Pings{"ping pause", "ping pause", "ping pause"}));
    press(KeyCode::C);
    EXPECT_EQ(journal_.back(), "ping camera");
}

TEST_F(ButtonShortcutsTest, AButtonUnderAPanelDoesNotTakeTheKey) {
    // Cover spans x 1000 to 1280 and y 0 to 200, which takes in all of Pause (1160 to 1260, 20 to
    // 80). Back ends at x 120, well clear of it, so Escape passes to Back instead of being lost.
    object("Cover").setActive(true);
    press(KeyCode::Escape);
    EXPECT_EQ(journal_, (Pings{"ping back"})) << "Pause lies under the panel; Back beside it";
    object("Cover").setActive(false);
    press(KeyCode::Escape);
    EXPECT_EQ(journal_, (Pings{"ping back", "ping pause"}));
}

TEST_F(ButtonShortcutsTest, APanelShownLastTakesTheKeyFromTheButtonsBesideIt) {
    // Close lands at 400 + 190, 200 + 220, so at 590, 420, away from Back and Pause. Nothing is
    // covered here: Close wins because Popup comes later under Canvas than both.
    object("Popup").setActive(true);
    press(KeyCode::Escape);
    EXPECT_EQ(journal_, (Pings{"ping close"}));
    object("Popup").setActive(false);
    press(KeyCode::Escape);
    EXPECT_EQ(journal_, (Pings{"ping close", "ping pause"}));
}

TEST_F(ButtonShortcutsTest, ButtonsThatCannotBePressedAreLeftOut) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing and get the fixture
        // as their argument.
        void (*make)(ButtonShortcutsTest&);
        const char* pinged;  ///< null: nothing is clicked
    };
    // Each of the ways to rule Pause out leaves Back as the next button for Escape. Only hiding
    // Canvas, the parent of both, leaves no button at all.
    const Case cases[] = {
        {"pause not interactable",
         [](ButtonShortcutsTest& t) { t.button("Pause").interactable = false; }, "ping back"},
        {"pause switched off", [](ButtonShortcutsTest& t) { t.button("Pause").setEnabled(false); },
         "ping back"},
        {"pause hidden", [](ButtonShortcutsTest& t) { t.object("Pause").setActive(false); },
         "ping back"},
        {"both hidden", [](ButtonShortcutsTest& t) { t.object("Canvas").setActive(false); },
         nullptr},
        {"another key",
         [](ButtonShortcutsTest& t) { t.button("Pause").shortcut = KeyCode::Return; }, "ping back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the scene again undoes the previous case's change to Pause or Canvas. Without it
        // the cases would pile up, and a later one could pass because of an earlier one.
        enter("Hud");  // afresh
        journal_.clear();
        c.make(*this);
        press(KeyCode::Escape);
        EXPECT_EQ(journal_, c.pinged ? Pings{c.pinged} : Pings{});
    }
}

TEST_F(ButtonShortcutsTest, TheShortcutIsAKeyByName) {
    // Goes through the registered field rather than the member, the way to read and write a
    // shortcut as text. The setter returns an error message, which is empty when the value was
    // taken.
    const ClassInfo* info = registry_.find("Button");
    ASSERT_NE(info, nullptr);
    const FieldInfo* field = info->findField("shortcut");
    ASSERT_NE(field, nullptr);
    Button& back = button("Back");
    EXPECT_EQ(field->getter(&back).toString(), "Escape");
    // Case does not matter on the way in: "c" is stored as KeyCode::C and reads back as "C".
    EXPECT_EQ(field->setter(&back, Value(std::string("c"))), "");
    EXPECT_EQ(back.shortcut, KeyCode::C);
    EXPECT_EQ(field->getter(&back).toString(), "C");
    EXPECT_EQ(field->setter(&back, Value(std::string(""))), "");
    EXPECT_EQ(back.shortcut, KeyCode::None);
    // Key names must match in full, so the shortened "Esc" is refused and the field keeps the
    // value it had.
    std::string refused = field->setter(&back, Value(std::string("Esc")));
    EXPECT_NE(refused.find("unknown key \"Esc\""), std::string::npos) << refused;
    EXPECT_EQ(back.shortcut, KeyCode::None);
}

TEST_F(ButtonShortcutsTest, ASceneNamingNoKeyIsRefusedWithTheFieldAndTheName) {
    scene("Bad", R"({"objects": [{"name": "Canvas", "components": [
      {"type": "RectTransform", "rect": [0, 0, 100, 100]},
      {"type": "Button", "shortcut": "Escap"}]}]})");
    EXPECT_FALSE(engine().loadScene("Bad"));
    // Stops the test here if nothing was reported, because back() on an empty list is undefined.
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors().back().find("shortcut"), std::string::npos) << errors().back();
    EXPECT_NE(errors().back().find("\"Escap\""), std::string::npos) << errors().back();
}

}  // namespace
}  // namespace curbside::test
