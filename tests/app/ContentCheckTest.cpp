#include "app/ContentCheck.h"

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class ContentCheckTest : public EngineFixture {};

TEST_F(ContentCheckTest, TheShippedContentHasNoFault) {
    ContentCheck check(CURBSIDE_CONTENT_DIR);
    EXPECT_EQ(check.run(), std::vector<std::string>{});
    EXPECT_GT(check.filesChecked(), 50);
}

// Every fault of the folder is reported, one line each, naming the file (and the object and
// field where it lies), not only the first.
TEST_F(ContentCheckTest, EveryFaultOfAFolderIsReportedNamingItsFile) {
    buildList({"Start", "Gone", "Broken"});
    scene("Start", R"({"objects": [{"name": "A"}]})");
    scene("Broken", R"({"objects": [{"name": "A", "position": [1, 2]}]})");
    scene("Draft", R"({"objects": [{"name": "B", "components": [{"type": "Wheel"}]}]})");
    write("templates/Car.json", R"({"object": {"name": "Car", "scale": "big"}})");
    write("materials/Paint.json", R"({"colors": {"_Color": [1, 0]}})");
    write("pictures/Coin.png", "not a picture");
    write("My/lang.txt", std::string("\xff\xfek\0e\0y\0", 8));
    ContentCheck check(dir_);
    const std::vector<std::string> expected = {
        "build list: scene Gone: content/scenes/Gone.json: file not found",
        R"(build list: scene Broken: content/scenes/Broken.json: object "A": field "position": expected 3 numbers, got [1,2])",
        R"(content/scenes/Draft.json: object "B": unknown component "Wheel")",
        R"(content/templates/Car.json: object "Car": field "scale": expected 3 numbers, got "big")",
        R"(content/materials/Paint.json: field "colors": "_Color": expected 3 or 4 numbers, got [1,0])",
        "content/pictures/Coin.png: not a PNG picture",
        "the text table content/My/lang.txt is not UTF-8 text (byte 0)",
    };
    EXPECT_EQ(check.run(), expected);
}

// A picture whose PNG went missing is refused where a scene names it (file, object, field)
// and where it lies, even though the slicing JSON beside it is still there.
TEST_F(ContentCheckTest, APictureWhosePngIsMissingIsRefusedNamingFileAndObject) {
    buildList({"Menu"});
    scene("Menu", R"({"objects": [{"name": "Canvas", "children": [{"name": "Box",
        "components": [{"type": "Image", "sprite": "pictures/Panel"}]}]}]})");
    write("pictures/Panel.json", R"({"border": [32, 32, 32, 32], "pixelsPerUnit": 2})");
    write("My/lang.txt", "menu.ok=好=OK\n");
    ContentCheck check(dir_);
    const std::string missing =
        "content/pictures/Panel.json: gives the slicing of a PNG picture, but "
        "content/pictures/Panel.png is missing";
    const std::vector<std::string> expected = {
        R"(build list: scene Menu: content/scenes/Menu.json: object "Canvas/Box": component "Image": field "sprite": )" +
            missing,
        missing,
    };
    EXPECT_EQ(check.run(), expected);
}

// The game itself reports a broken scene of the build list when it starts, not first when a
// player reaches it.
TEST_F(ContentCheckTest, StartUpReportsEveryBrokenSceneOfTheBuildList) {
    buildList({"Start", "Gone"});
    scene("Start", R"({"objects": [{"name": "A"}]})");
    EXPECT_EQ(engine().checkScene(1), "content/scenes/Gone.json: file not found");
    EXPECT_EQ(engine().checkScene(0), "");
    EXPECT_EQ(engine().checkScene(2), "no scene with build index 2");
    EXPECT_TRUE(errors().empty()) << "a check loads and logs nothing";
}

}  // namespace
}  // namespace curbside::test
