/*
 * Resolves textual paths such as "@Canvas/Panel/Text.text" against a small live scene and checks
 * the value, the object or the error message they lead to. A value path goes through slot(), which
 * finds the place, and then read() or write(), so a bad path fails before anything is touched.
 * Paths that name an object go through target(), which throws when nothing is found, or
 * targetOrNull(), which returns null. The wording of the messages is compared exactly, so changing
 * one in the resolver means changing it here too.
 */
#include "app/ThrownMessage.h"
#include "app/ValuePath.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ScriptError.h"
#include "menu/MenuController.h"
#include "platform/ui/PanelSwitch.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

// The scene holds one Text and one PanelSwitch, so a path that starts with a class name has a
// single possible match. Adding another of either could change what such paths find.
class ValuePathTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Start"});
        // Panel can be reached in several ways: by name, as a child of Canvas, by its tag, by its
        // Text, and through the PanelSwitch's targets. The tests rely on all of these meaning the
        // same object.
        scene("Start", R"({"objects": [
          {"name": "Canvas", "components": [{"type": "PanelSwitch", "targets": ["Canvas/Panel"]}],
           "children": [{"name": "Panel", "tag": "Player",
                         "components": [{"type": "Text", "text": "hello"}]}]},
          {"name": "Rec", "components": [{"type": "Recorder", "label": "R", "logFrames": false}]}
        ]})");
        enter("Start");
    }

    ValuePath paths() { return ValuePath(registry_, engine()); }
    // Both steps can throw: slot() for a path that leads nowhere, and in write() below also the
    // value, when it does not fit the place found.
    Value read(const std::string& path) { return paths().read(paths().slot(path)); }
    void write(const std::string& path, const Value& v) { paths().write(paths().slot(path), v); }
    GameObject* object(const std::string& name) { return engine().findAnyByName(name); }
};

TEST_F(ValuePathTest, EngineFieldsAreTheDocumentedOnesAndOnlyTimeScaleAndVolumeCanBeSet) {
    EXPECT_EQ(ValuePath::engineFieldNames(),
              (std::vector<std::string_view>{"timeScale", "listenerVolume", "frameCount", "time",
                                             "realtime"}));
    for (std::string_view name : ValuePath::engineFieldNames()) {
        const std::string path = "Engine." + std::string(name);
        SCOPED_TRACE(path);
        EXPECT_TRUE(read(path).isNumber());
        bool settable = name == "timeScale" || name == "listenerVolume";
        if (settable) {
            // 0.5 is exact in float as well as double, so it can be compared with == after passing
            // through a float field.
            write(path, Value(0.5));
            EXPECT_EQ(read(path).asNumber(), 0.5);
        } else {
            EXPECT_EQ(thrown([&] { write(path, Value(0.5)); }), path + " cannot be set");
        }
        // The kind of value is checked before whether the field can be set, so a text written to
        // frameCount is told it takes a number, not that it cannot be set.
        EXPECT_EQ(thrown([&] { write(path, Value("fast")); }), path + " takes a number");
    }
    // No frame runs after enter() in this test, so the count is still the one from entering the
    // scene.
    EXPECT_EQ(read("Engine.frameCount").asInt(), 1);
    EXPECT_EQ(engine().timeScale(), 0.5f);
    EXPECT_EQ(engine().listenerVolume(), 0.5f);
}

TEST_F(ValuePathTest, PathsReachFieldsListEntriesAndStatics) {
    EXPECT_EQ(read("@Canvas/Panel/Text.text").asString(), "hello");
    EXPECT_EQ(read("tag:Player/Text.text").asString(), "hello");
    write("Text.text", Value("bye"));  // the first live Text
    EXPECT_EQ(object("Panel")->getComponent<Text>()->text, "bye");

    EXPECT_EQ(read("PanelSwitch.targets.count").asInt(), 1);
    // A reference reads as an object value, not as the text "@Canvas/Panel" the scene was written
    // with.
    EXPECT_EQ(read("PanelSwitch.targets[0]").asObject().object, object("Panel"));
    EXPECT_EQ(paths().target("PanelSwitch.targets[0]"), object("Panel"));
    // Writing works the other way round: the text "@Rec" is looked up, and the entry then refers
    // to the object found.
    write("@Canvas/PanelSwitch.targets[0]", Value("@Rec"));
    EXPECT_EQ(object("Canvas")->getComponent<PanelSwitch>()->targets[0].get(), object("Rec"));

    // A static needs no live object.
    write("MenuController.carNumber", Value(3));
    EXPECT_EQ(MenuController::carNumber, 3);
    EXPECT_EQ(read("MenuController.carNumber").asInt(), 3);
}

TEST_F(ValuePathTest, AClassWithNoLiveComponentIsReadThroughItsKeptStaticInstance) {
    // A menu controller that went with its scene: its fields stay readable and settable
    // through the class, and it names no object.
    engine().createObject("Menu").addComponent<MenuController>().carAcikKapali = {1, 0};
    engine().destroy(*object("Menu"));
    // An ASSERT, because the next line dereferences the kept instance.
    ASSERT_TRUE(MenuController::instance.kept());
    MenuController& kept = *MenuController::instance.liveOrKept();
    EXPECT_EQ(read("MenuController.carAcikKapali[0]").asInt(), 1);
    EXPECT_EQ(read("MenuController.carAcikKapali.count").asInt(), 2);
    // Checked through the kept reference, which shows that the path writes to that very instance
    // and not to a copy.
    write("MenuController.carAcikKapali[1]", Value(1));
    EXPECT_EQ(kept.carAcikKapali[1], 1);
    // Only the fields are reachable through a kept instance. As a reference it reads as null, and
    // as a target it gives no object.
    EXPECT_TRUE(read("MenuController.instance").isNull());
    EXPECT_EQ(paths().targetOrNull("MenuController"), nullptr);
    EXPECT_EQ(paths().targetOrNull("MenuController.instance"), nullptr);

    // A live one that has not woken (so is not the static instance) comes first.
    GameObject& waiting = engine().createObject("Waiting");
    // Must come before addComponent: on an active object the component could wake and take over
    // the static instance, and the checks below would no longer tell the two apart.
    waiting.setActive(false);
    waiting.addComponent<MenuController>();
    // The waiting controller's list is empty while the kept one has two entries, so 0 shows which
    // of them was read.
    EXPECT_EQ(read("MenuController.carAcikKapali.count").asInt(), 0);
    EXPECT_EQ(paths().target("MenuController"), &waiting);
    EXPECT_EQ(MenuController::instance.liveOrKept(), &kept);
}

TEST_F(ValuePathTest, TargetsAreObjectsByNameTagClassChildOrReference) {
    GameObject* panel = object("Panel");
    // A class name stands for the object of its first live component, so "PanelSwitch/Panel"
    // starts at Canvas and goes down to its child.
    for (const char* spec : {"@Panel", "@Canvas/Panel", "tag:Player", "Text", "PanelSwitch/Panel",
                             "PanelSwitch.targets[0]"}) {
        SCOPED_TRACE(spec);
        EXPECT_EQ(paths().target(spec), panel);
    }
    // A well-formed path to an absent object gives null here. The unknown class below is an error
    // in the path itself and throws.
    EXPECT_EQ(paths().targetOrNull("@Nobody"), nullptr);
    EXPECT_EQ(paths().targetOrNull("@Canvas/Nobody"), nullptr);
    // A bare word before the first '/' is a class.
    EXPECT_EQ(thrown([&] { paths().target("Canvas/Panel"); }), "unknown class \"Canvas\"");

    // print and the like take either: a TARGET is not a value path.
    for (const char* spec : {"@Canvas", "@Canvas/Panel", "tag:Player", "Text"}) {
        SCOPED_TRACE(spec);
        // These name an object but no field. trySlot() answers with an empty optional where slot()
        // would throw, so a caller can go on to treat the text as a target.
        EXPECT_FALSE(paths().trySlot(spec).has_value());
    }
    EXPECT_TRUE(paths().trySlot("@Canvas/Panel/Text.text").has_value());
}

// A path is resolved in one pass from the left, however many parts it has: a mutated script's
// 300 kB of `..` parts is refused with the message of the first, and a chain of ten thousand
// references resolves, neither deeper on the stack than a path of two parts.
TEST_F(ValuePathTest, PathsOfAnyLengthResolveWithoutGoingDeeper) {
    // One part is already there, so the loop starts at 1 and the text ends with 100,000 parts.
    std::string dots = "..";
    for (int i = 1; i < 100000; ++i)
        dots += "/..";
    EXPECT_EQ(thrown([&] { paths().slot(dots); }), "unknown class \"\"");
    EXPECT_EQ(thrown([&] { paths().target(dots); }), "unknown class \"\"");

    // With the entry pointing back at Canvas, each "/PanelSwitch.targets[0]" added below lands on
    // the same object, so a chain of any length stays valid.
    write("@Canvas/PanelSwitch.targets[0]", Value("@Canvas"));  // the canvas refers to itself
    std::string chain = "@Canvas";
    for (int i = 0; i < 10000; ++i)
        chain += "/PanelSwitch.targets[0]";
    EXPECT_EQ(paths().target(chain), object("Canvas"));
    EXPECT_EQ(read(chain + "/PanelSwitch.targets.count").asInt(), 1);
    // The last part is still checked after ten thousand steps. The scene's Text sits on the child
    // Panel, and a component is looked for on the object itself, not on its children.
    EXPECT_EQ(thrown([&] { paths().target(chain + "/Text.text"); }), "object Canvas has no Text");
}

TEST_F(ValuePathTest, PathsThatLeadNowhereSayWhy) {
    struct Case {
        const char* path;
        const char* message;
    };
    // The cases fail at different stages: no field named, no such object, component or live
    // instance, an unknown field, parts after a plain value, and a malformed index. An index is
    // bare digits, so +0 is refused although it would mean 0.
    const Case cases[] = {
        {"@Canvas/Panel", "\"@Canvas/Panel\" is not a value path (Type.field)"},
        {"@Nobody/Text.text", "no object @Nobody"},
        {"@Rec/Text.text", "object Rec has no Text"},
        {"Image.fillAmount", "no live Image for Image.fillAmount"},
        {"Engine.speed", "unknown field Engine.speed"},
        {"Engine.time[0]", "unknown field Engine.time"},
        {"Recorder.enabled.x", "Recorder.enabled has no parts"},
        {"Text.text.count", "Text.text.count: .count of a value that is not a list"},
        {"Text.text[0]", "Text.text[0]: not a list"},
        {"PanelSwitch.targets[0", "PanelSwitch.targets[0: missing ]"},
        {"PanelSwitch.targets[-1]", "PanelSwitch.targets[-1]: bad index"},
        {"PanelSwitch.targets[+0]", "PanelSwitch.targets[+0]: bad index"},
        {"PanelSwitch.targets[0]x", "PanelSwitch.targets[0]x: unexpected \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(thrown([&] { paths().slot(c.path); }), c.message);
    }
    // slot() accepts this path, but the field holds text, so there is no object to return.
    EXPECT_EQ(thrown([&] { paths().target("Text.text"); }),
              "Text.text does not refer to an object");
    EXPECT_EQ(thrown([&] { paths().target("@Canvas/Nobody"); }), "no object @Canvas/Nobody");
    // The count resolves and can be read, as an earlier test does. It is the write that is
    // refused.
    EXPECT_EQ(thrown([&] { write("PanelSwitch.targets.count", Value(2)); }),
              "a list's count cannot be set");
    // Here the path is good and the value is at fault, so the message names the object that was
    // not found and not the path.
    EXPECT_EQ(thrown([&] { write("PanelSwitch.targets[0]", Value("@Nobody")); }),
              "no object @Nobody");
}

}  // namespace
}  // namespace curbside::test
