#include "app/ContentCheck.h"

#include <algorithm>

#include "core/SceneNames.h"
#include "platform/audio/WavFile.h"

#include "support/EngineFixture.h"
#include "support/GlbFixture.h"
#include "support/OggFixture.h"
#include "support/PngFixture.h"

namespace curbside::test {
namespace {

class ContentCheckTest : public EngineFixture {
  protected:
    /// The build list of a folder the game can run: `own`, then the scenes the game loads by
    /// name that `own` lacks, each written empty.
    void gameBuildList(const std::vector<std::string>& own) {
        std::vector<std::string> scenes = own;
        for (const char* name : SceneNames::kLoadedByName)
            if (std::find(own.begin(), own.end(), name) == own.end()) {
                scenes.push_back(name);
                scene(name, R"({"objects": []})");
            }
        buildList(scenes);
    }
};

TEST_F(ContentCheckTest, TheShippedContentHasNoFault) {
    ContentCheck check(CURBSIDE_CONTENT_DIR);
    EXPECT_EQ(check.run(), std::vector<std::string>{});
    EXPECT_GT(check.filesChecked(), 50);
}

// Every fault of the folder is reported, one line each, naming the file (and the object and
// field where it lies), not only the first.
TEST_F(ContentCheckTest, EveryFaultOfAFolderIsReportedNamingItsFile) {
    gameBuildList({"Start", "Gone", "Broken"});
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
    gameBuildList({"Menu"});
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

/// A text table of one line, so that a folder's only faults are those a test makes.
constexpr const char* kTextTable = "Title=标题=Title\n";

/// A model of one part: the box between `lo` and `hi` (the game's axes; x is symmetric here, so
/// the file's mirrored x is the same).
std::string boxModel(const std::string& part, std::array<float, 3> lo, std::array<float, 3> hi) {
    GlbFixture f;
    GlbFixture::Primitive p;
    p.material = part;
    for (int corner = 0; corner < 8; ++corner)
        p.positions.push_back(
            {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
    p.indices = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    f.primitives = {p};
    return f.bytes();
}

// A model is decoded as the scene or template that draws it loads: one that is missing, broken
// or without the part named is refused there, as a missing material is, naming the file, the
// object, the field and the model's file; a broken model file is a fault of its own as well,
// drawn by a scene or not.
TEST_F(ContentCheckTest, AModelMissingBrokenOrWithoutThePartNamedIsRefusedNamingFileAndObject) {
    write("My/lang.txt", kTextTable);
    GlbFixture two;
    two.primitives = {GlbFixture::square("Paint"), GlbFixture::square("Glass")};
    write("models/Two.glb", two.bytes());
    write("models/Cut.glb", two.bytes().substr(0, 30));
    write("models/Stray.glb", "not a model");  // drawn by nothing
    struct Case {
        const char* scene;
        const char* mesh;
        std::string fault;
    };
    const Case cases[] = {
        {"Roof", "models/Two#Roof",
         R"(content/models/Two.glb: no material "Roof" (it has: Paint, Glass))"},
        {"Gone", "models/Gone", "content/models/Gone.glb: file not found"},
        {"Cut", "models/Cut#Glass",
         "content/models/Cut.glb: truncated: its header gives " +
             std::to_string(two.bytes().size()) + " bytes, the file has 30"},
    };
    std::vector<std::string> listed, expected;
    for (const Case& c : cases) {
        listed.push_back(c.scene);
        scene(c.scene, std::string(R"({"objects": [{"name": "Car", "children": [
            {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "models/Two"}]},
            {"name": "Part", "components": [{"type": "MeshRenderer", "mesh": ")") +
                           c.mesh + R"("}]}]}]})");
        expected.push_back(
            std::string("build list: scene ") + c.scene + ": content/scenes/" + c.scene +
            R"(.json: object "Car/Part": component "MeshRenderer": field "mesh": model ")" +
            c.mesh + "\": " + c.fault);
    }
    gameBuildList(listed);
    expected.push_back(cases[2].fault);
    expected.push_back(
        R"(content/models/Stray.glb: not a glTF binary file (it does not begin with "glTF"))");
    EXPECT_EQ(ContentCheck(dir_).run(), expected);
}

// A picture is decoded as the scene or template that shows it loads: a damaged PNG, a sprite's
// or a material's, is refused there naming the file, the object and the field, and as a file
// of its own.
TEST_F(ContentCheckTest, ADamagedPictureIsRefusedWhereItIsShownNamingFileAndObject) {
    gameBuildList({"Menu"});
    write("My/lang.txt", kTextTable);
    const std::string png = pngOf(8, 8, 200, 100, 50);
    write("pictures/Badge.png", png.substr(0, png.size() / 2));
    write("pictures/Sound.png", png);
    write("textures/Bricks.png", png.substr(0, png.size() / 2));
    write("materials/Wall.json", R"({"textures": {"_BaseMap": "textures/Bricks"}})");
    scene("Menu", R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Sound", "components": [{"type": "Image", "sprite": "pictures/Sound"}]},
        {"name": "Badge", "components": [{"type": "Image", "sprite": "pictures/Badge"}]}]}]})");
    write("templates/House.json", R"({"object": {"name": "House", "children": [{"name": "Wall",
        "components": [{"type": "MeshRenderer", "mesh": "box", "material": "materials/Wall"}]}]}})");
    const std::string damaged = ": a damaged PNG picture: cut short (its IDAT chunk at byte 33 " +
                                std::string("runs past the file's ") +
                                std::to_string(png.size() / 2) + " bytes)";
    const std::string bricks = R"(content/materials/Wall.json: field "textures": "_BaseMap": )"
                               "content/textures/Bricks.png" +
                               damaged;
    const std::vector<std::string> expected = {
        R"(build list: scene Menu: content/scenes/Menu.json: object "Canvas/Badge": component "Image": field "sprite": )"
        "content/pictures/Badge.png" +
            damaged,
        R"(content/templates/House.json: object "House/Wall": component "MeshRenderer": field "material": )" +
            bricks,
        bricks,
        "content/pictures/Badge.png" + damaged,
        "content/textures/Bricks.png" + damaged,
    };
    EXPECT_EQ(ContentCheck(dir_).run(), expected);
}

// Every picture and sound of the folder decodes to its end, as the game decodes it when a scene
// loads, whether a scene names it yet or not: a picture the code looks up by a path of its own
// (an age badge), one no material names yet, a sample file a description names, one dropped
// in without a description.
TEST_F(ContentCheckTest, EveryPictureAndSoundIsDecodedToItsEnd) {
    gameBuildList({});
    write("My/lang.txt", kTextTable);
    const std::string png = pngOf(64, 64, 200, 100, 50);
    write("My/Textrues/12.png", png.substr(0, png.size() / 3));
    write("My/Textrues/16.png", png);
    write("textures/Spare.png", png.substr(0, png.size() - 12));
    std::string ogg = OggFixture::headersOnly(OggFixture::setup());
    ogg[ogg.size() - 3] ^= 1;
    write("sounds/Music.json", R"({"file": "Music.ogg", "length": 20})");
    write("sounds/Music.ogg", ogg);
    write("sounds/Spare.ogg", OggFixture::headersOnly(OggFixture::setup(), false));
    write("sounds/Whole.ogg", OggFixture::headersOnly(OggFixture::setup()));
    ASSERT_TRUE(
        WavFile::write(dir_ / "sounds/Click.wav", std::vector<std::int16_t>(1000, 500), 1, 8000));
    std::filesystem::resize_file(dir_ / "sounds/Click.wav", 644);
    const std::vector<std::string> expected = {
        "content/My/Textrues/12.png: a damaged PNG picture: cut short (its IDAT chunk at byte 33 "
        "runs past the file's " +
            std::to_string(png.size() / 3) + " bytes)",
        "content/textures/Spare.png: a damaged PNG picture: cut short (no IEND chunk closes its " +
            std::to_string(png.size() - 12) + " bytes)",
        "content/sounds/Click.wav: cut short (its data chunk gives 2000 bytes, the file holds 600)",
        "content/sounds/Music.ogg: not a playable Ogg Vorbis stream: the page at byte 58 fails "
        "its checksum",
        "content/sounds/Spare.ogg: cut short (no page ends the stream in the file's " +
            std::to_string(ogg.size()) + " bytes)",
    };
    EXPECT_EQ(ContentCheck(dir_).run(), expected);
}

// The build list holds every scene the game loads by name: the code's own (the advisory, the
// menu, the two driving scenes) and those the scenes' data names (the advisory's next scene,
// the modes of the level menu's buttons). Without one the game would stop on its way there.
TEST_F(ContentCheckTest, TheBuildListHoldsEverySceneTheGameLoadsByName) {
    write("My/lang.txt", kTextTable);
    auto menu = [](const char* mode) {
        return std::string(R"({"objects": [{"name": "MenuController", "components": [
            {"type": "MenuController"}]}, {"name": "Canvas", "children": [{"name": "Go",
            "components": [{"type": "Button", "onClick": [
                {"target": "MenuController", "method": "ParkingGit", "arg": 1},
                {"target": "MenuController", "method": "LevelAc", "arg": ")") +
               mode + R"("}]}]}]}]})";
    };
    auto health = [](const char* next) {
        return std::string(R"({"objects": [{"name": "Advisory", "components": [
            {"type": "Health", "NextScene": ")") +
               next + R"("}]}]})";
    };
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        const char *next, *mode;
        std::vector<std::string> faults;
    };
    const std::vector<std::string> all = {"health", "Loading", "MainMenu", "Free", "Parking"};
    const Case cases[] = {
        {"every scene listed", all, "Loading", "Career", {}},
        {"no menu",
         {"health", "Loading", "Free", "Parking"},
         "Loading",
         "Parking",
         {"content/build.json: the build list has no scene MainMenu, which the game loads by "
          "name"}},
        {"no lot",
         {"health", "Loading", "MainMenu", "Free"},
         "Loading",
         "Parking",
         {"content/build.json: the build list has no scene Parking, which the game loads by "
          "name",
          R"(content/scenes/MainMenu.json: object "Canvas/Go": component "Button": field "onClick": LevelAc "Parking" loads the scene "Parking", not in the build list)"}},
        {"the advisory's next scene misspelt",
         all,
         "Loadng",
         "Free",
         {R"(content/scenes/health.json: object "Advisory": component "Health": field "NextScene": no scene "Loadng" in the build list)"}},
        {"a mode without a scene",
         all,
         "Loading",
         "Parkng",
         {R"(content/scenes/MainMenu.json: object "Canvas/Go": component "Button": field "onClick": LevelAc "Parkng" loads the scene "Parkng", not in the build list)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_ / "scenes");
        for (const std::string& name : all)
            scene(name, R"({"objects": []})");
        scene("health", health(c.next));
        scene("MainMenu", menu(c.mode));
        buildList(c.listed);
        EXPECT_EQ(ContentCheck(dir_).run(), c.faults);
    }
}

// A template's solid box must hold the model its car draws, its wheels and parts placed as
// the template places them, to within 10 cm on every side but the bottom (a car's box rides on
// its wheels); a child with a solid box of its own is a body of its own.
TEST_F(ContentCheckTest, ACollidersBoxMustFitTheModelItCarries) {
    gameBuildList({"Start"});
    write("My/lang.txt", kTextTable);
    scene("Start", R"({"objects": [{"name": "A"}]})");
    write("models/Body.glb", boxModel("Paint", {-1, 0.2f, -2}, {1, 1.5f, 2}));
    write("models/Lamp.glb", boxModel("Paint", {-0.1f, 0, -0.1f}, {0.1f, 0.2f, 0.1f}));
    struct Case {
        const char* what;
        const char* collider;  ///< the BoxCollider's fields
        const char* lamp;      ///< the lamp child's pose and components
        const char* fault;     ///< empty: it fits
    };
    const Case cases[] = {
        {"fits", R"("size": [2, 1.2, 4], "center": [0, 0.9, 0])", R"("position": [0, 1.3, 0])", ""},
        {"within the tolerance", R"("size": [2.1, 1.1, 4.15], "center": [0, 0.9, 0])",
         R"("position": [0, 1.3, 0])", ""},
        {"a box made for a lower car", R"("size": [2, 1, 4], "center": [0, 0.8, 0])",
         R"("position": [0, 1.3, 0])", "top 1.30 m, the model's 1.50 m"},
        {"a part placed past the front", R"("size": [2, 1.2, 4], "center": [0, 0.9, 0])",
         R"("position": [0, 1, 2.5])", "front 2.00 m, the model's 2.60 m"},
        {"a part scaled up", R"("size": [2, 1.2, 4], "center": [0, 0.9, 0])",
         R"("position": [0, 1, 0], "scale": [12, 1, 1])",
         "left -1.00 m, the model's -1.20 m, "
         "right 1.00 m, the model's 1.20 m"},
        {"a body of its own is not the car's", R"("size": [2, 1.2, 4], "center": [0, 0.9, 0])",
         R"("position": [0, 1, 2.5], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2], "center": [0, 0.1, 0]}])",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string lampComponents = std::string(c.lamp).find("components") == std::string::npos
                                         ? R"(, "components": [])"
                                         : "";
        write("templates/Car.json",
              std::string(R"({"object": {"name": "Car", "components": [{"type": "BoxCollider", )") +
                  c.collider + R"(}], "children": [
                  {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "models/Body"}]},
                  {"name": "Lamp", )" +
                  c.lamp + lampComponents + R"(, "children": [{"name": "Glass",
                      "components": [{"type": "MeshRenderer", "mesh": "models/Lamp"}]}]}]}})");
        std::vector<std::string> expected;
        if (*c.fault)
            expected.push_back(
                R"(content/templates/Car.json: object "Car": component "BoxCollider": does not fit the model it carries (to within 0.10 m): )" +
                std::string(c.fault));
        EXPECT_EQ(ContentCheck(dir_).run(), expected);
    }
}

}  // namespace
}  // namespace curbside::test
