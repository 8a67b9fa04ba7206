/*
 * Writes small content files, most of them broken in one way, and checks the error text each one
 * is refused with. A scene case goes from JSON text to a file named Bad, then through a new
 * Content and Engine that share the fixture's registry and log; the errors in that log are what
 * the test compares. The scene named Good is entered first in the fixture's own engine, and its
 * object is looked up again after the refused loads. Material, template and path cases follow the
 * same pattern: write the file, load it, compare the message. A file has to be written before the
 * Content that reads it is asked for it.
 */
#include "support/EngineFixture.h"
#include "support/PngFixture.h"

#include "platform/content/Material.h"
#include "platform/core/SceneBuilder.h"

namespace curbside::test {
namespace {

class ContentErrorTest : public EngineFixture {
  protected:
    /// Enters a good scene that must survive every refused load.
    void enterGood() {
        // Both names go into the build list at once, though only Good gets its file here; loadBad
        // writes the file of Bad later, once per case.
        buildList({"Good", "Bad"});
        scene("Good", R"({"objects": [{"name": "Stays"}]})");
        enter("Good");
    }
    /// Loads `json` as the scene "Bad" with a fresh content cache (the engine and its scene
    /// stay); `loaded` says whether the load was accepted. Returns the errors it logged.
    std::vector<std::string> loadBad(const std::string& json, bool& loaded) {
        // The file is replaced before the new Content exists, so each case reads its own JSON and
        // not what an earlier case left in a cache.
        scene("Bad", json);
        Content content(dir_, log_);
        // Declared after the Content it is given, so it is destroyed first when the function
        // returns.
        Engine engine(registry_, content, log_);
        // The log is shared with the fixture's engine and outlives this call. Clearing it right
        // before the load leaves only the errors of this load, which the callers rely on when they
        // expect exactly one.
        log_.clear();
        loaded = engine.loadScene("Bad");
        return errors();
    }
};

// Holds plain pointers, which is enough because the table is filled from string literals that live
// as long as the program.
struct BadScene {
    const char* what;
    const char* json;
    const char* message;  ///< the whole error, after "scene Bad not loaded: "
};

// Compares whole messages, so a change of wording in the loader has to be made in this table too.
TEST_F(ContentErrorTest, MalformedScenesAreRefusedWithFileObjectAndField) {
    // The messages narrow down from the file to the object, its component, the field and the
    // position in a list. Nested objects are named by their path: the child UretmeNoktasi of
    // Level9 is reported as "Level9/UretmeNoktasi", and the first entry of a list field as
    // "targets"[0].
    const BadScene cases[] = {
        {"wrong shape of a transform value",
         R"({"objects": [{"name": "Level9", "children": [{"name": "UretmeNoktasi", "position": "12,4"}]}]})",
         R"(content/scenes/Bad.json: object "Level9/UretmeNoktasi": field "position": expected 3 numbers, got "12,4")"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Wheel"}]}]})",
         R"(content/scenes/Bad.json: object "A": unknown component "Wheel")"},
        {"unknown field of a component",
         R"({"objects": [{"name": "A", "components": [{"type": "Text", "txt": "x"}]}]})",
         R"(content/scenes/Bad.json: object "A": component "Text": unknown field "txt")"},
        {"wrong value type",
         R"({"objects": [{"name": "A", "components": [{"type": "Image", "fillAmount": "full"}]}]})",
         R"(content/scenes/Bad.json: object "A": component "Image": field "fillAmount": expected a number, got "full")"},
        {"reference to an object that is not in the file",
         R"({"objects": [{"name": "A", "components": [{"type": "PanelSwitch", "targets": ["Canvas/Gone"]}]}]})",
         R"(content/scenes/Bad.json: object "A": component "PanelSwitch": field "targets"[0]: no object "Canvas/Gone" in this file)"},
        {"reference to an object without the component",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneLoader", "progressBar": "A"}]}]})",
         R"(content/scenes/Bad.json: object "A": component "SceneLoader": field "progressBar": object "A" has no Image component)"},
        {"button bound to a missing operation",
         R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "method": "Fly"}]}]}]})",
         R"(content/scenes/Bad.json: object "A": component "Button": field "onClick"[0]: no operation "Fly" on object "A")"},
        {"button binding with the wrong argument",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneLoader"}, {"type": "Button", "onClick": [{"target": "A", "method": "LoadScene", "arg": 3}]}]}]})",
         R"(content/scenes/Bad.json: object "A": component "Button": field "onClick"[0]: operation "LoadScene" of SceneLoader: takes a text, got int 3)"},
        {"missing template", R"({"objects": [{"template": "templates/Nope"}]})",
         R"(content/scenes/Bad.json: template instance under the file: template "templates/Nope" not found)"},
        {"missing picture",
         R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "pics/none"}]}]})",
         R"(content/scenes/Bad.json: object "A": component "Image": field "sprite": picture "pics/none" not found)"},
        {"object without a name", R"({"objects": [{"tag": "x"}]})",
         R"(content/scenes/Bad.json: object under the file: field "name": expected a text)"},
        {"mesh kind the renderer does not draw",
         R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "bxo"}]}]})",
         R"(content/scenes/Bad.json: object "A": component "MeshRenderer": field "mesh": no mesh kind "bxo" (known: box, plane, quad, car, wheel, arrow))"},
        {"model name that leaves the models folder",
         R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "models/../scenes/Good"}]}]})",
         R"(content/scenes/Bad.json: object "A": component "MeshRenderer": field "mesh": model "models/../scenes/Good": a model's path is made of names of letters, digits, '_' or '-' between '/')"},
        {"unknown key of an object", R"({"objects": [{"name": "A", "colour": 3}]})",
         R"(content/scenes/Bad.json: object "A": unknown field "colour")"},
    };
    enterGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as true, so the check below passes only if loadBad really stored a refusal.
        bool loaded = true;
        auto errs = loadBad(c.json, loaded);
        EXPECT_FALSE(loaded);
        // Stops the test before errs[0] would read from an empty list, and holds the rule that a
        // refused scene logs one error, not a chain of them.
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0], std::string("scene Bad not loaded: ") + c.message);
    }
    // Asks the fixture's engine, the one that entered Good, and not the short-lived engines made
    // inside loadBad.
    EXPECT_NE(this->engine().find("Stays"), nullptr);
}

TEST_F(ContentErrorTest, InvalidJsonNamesTheLineAndColumn) {
    buildList({"Bad"});
    // Written with escaped newlines so that the position is exact. The fault is the comma before
    // the closing brace: on the second line, after two spaces, that brace is the 16th character,
    // counting from 1.
    scene("Bad", "{\"objects\": [\n  {\"name\": \"A\",}\n]}");
    EXPECT_FALSE(engine().loadScene("Bad"));
    ASSERT_EQ(errors().size(), 1u);
    // Searches for parts of the message only, which leaves the wording between the file name and
    // the position free.
    EXPECT_NE(errors()[0].find("content/scenes/Bad.json: not valid JSON"), std::string::npos);
    EXPECT_NE(errors()[0].find("line 2, column 16"), std::string::npos) << errors()[0];
}

// Puts `depth` empty lists inside one another as the value of a Text field: 3 gives [[[]]]. The
// depth must not be negative, as the cast would turn it into a huge length.
std::string nestedLists(int depth) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": )" +
           std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']') + "}]}]}";
}

// Builds a chain of objects all named N, each the only child of the one before. Each object adds
// two levels of JSON, itself and its list of children, so a depth of 2 gives the path N/N and six
// nested brackets in all, counting the file's object and its list.
std::string nestedObjects(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    // Closes the outer list and the file's object, after the loop has closed each N from the
    // inside out.
    return s + "]}";
}

// Files that would end the game if they got past the door: numbers no double holds, and
// nesting deep enough to exhaust the stack of the builder or of an error message.
TEST_F(ContentErrorTest, HostileFilesAreRefusedNamingTheFile) {
    // Unlike BadScene it owns its JSON, because the nested texts are built at run time.
    struct Case {
        const char* what;
        std::string json;
        const char* message;  ///< a part of the error line
    };
    // The largest double is about 1.8e308, so 1e999 and -1e400 both overflow. The last case has to
    // pass the check on 200 levels to reach the limit on objects: with two levels per object,
    // raising kMaxObjectDepth towards 100 would make the other message come first.
    const Case cases[] = {
        {"number too large", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
         "content/scenes/Bad.json: not usable JSON: "},
        {"negative number too large", R"({"objects": [{"name": "A", "position": [-1e400, 0, 0]}]})",
         "content/scenes/Bad.json: not usable JSON: "},
        {"lists 10,000 deep in a printed field", nestedLists(10000),
         "content/scenes/Bad.json: lists and objects nested deeper than 200 levels"},
        {"objects 10,000 deep", nestedObjects(10000),
         "content/scenes/Bad.json: lists and objects nested deeper than 200 levels"},
        {"objects just past the object limit", nestedObjects(SceneBuilder::kMaxObjectDepth + 1),
         "content/scenes/Bad.json: object \"N/N/N"},
    };
    enterGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool loaded = true;
        auto errs = loadBad(c.json, loaded);
        EXPECT_FALSE(loaded);
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].find(c.message), std::string::npos) << errs[0];
    }
    // A file at the limits builds.
    scene("Bad", nestedObjects(SceneBuilder::kMaxObjectDepth));
    // Uses the fixture's engine this time. The next check shows that a successful load alone does
    // not replace the running scene: the object of Good is still found.
    EXPECT_TRUE(engine().loadScene("Bad"));
    EXPECT_NE(engine().find("Stays"), nullptr);
}

TEST_F(ContentErrorTest, BrokenTemplateIsRefusedWhenASceneNamesIt) {
    buildList({"Main"});
    // A template file holds one "object", where a scene file holds a list of "objects".
    write("templates/Car.json",
          R"({"object": {"name": "Car", "components": [{"type": "Rigidbody", "mass": "heavy"}]}})");
    // The null clip of the first object is accepted, so the template is the only source of an
    // error.
    scene(
        "Main",
        R"({"objects": [{"name": "Spawner", "components": [{"type": "AudioSource", "clip": null}]},
                                  {"template": "templates/Car", "name": "Player"}]})");
    EXPECT_FALSE(engine().loadScene("Main"));
    ASSERT_EQ(errors().size(), 1u);
    // The error of the template file is wrapped in that of the scene naming it, so both files can
    // be found from one line. The object is called "Car", its name inside the template, and not
    // "Player", the name given to the instance.
    EXPECT_EQ(
        errors()[0],
        R"(scene Main not loaded: content/scenes/Main.json: template instance under the file: content/templates/Car.json: object "Car": component "Rigidbody": field "mass": expected a number, got "heavy")");
}

TEST_F(ContentErrorTest, MissingOrMalformedBuildListLeavesNothingToLoad) {
    // No build list is written in this test, so the engine starts without one and reports an empty
    // list.
    EXPECT_TRUE(engine().buildList().empty());
    EXPECT_FALSE(engine().loadScene("Main"));
    EXPECT_EQ(errors().front(), "content/build.json: file not found");
}

// A material's picture: one the game has, named by the one texture property a material knows.
TEST_F(ContentErrorTest, AMaterialsTextureMustBeAPictureOfTheContent) {
    // The smallest PNG header the picture check reads: signature, IHDR of 4 x 2 pixels.
    const std::string png = pngOf(4, 2, 90, 80, 70);
    write("textures/Walls.png", png);
    write("textures/Broken.png", "not a picture");
    // Removes the 12 bytes of the closing IEND chunk and the last 8 of the IDAT chunk. IDAT starts
    // at byte 33, after the 8-byte signature and the 25-byte header chunk; the expected message
    // depends on this and on the 60 bytes left.
    write("textures/Cut.png", png.substr(0, png.size() - 20));
    struct Case {
        const char* what;
        const char* json;
        const char* error;  ///< empty: loaded
    };
    const Case cases[] = {
        {"a picture of the content", R"({"textures": {"_BaseMap": "textures/Walls"}})", ""},
        {"a missing picture", R"({"textures": {"_BaseMap": "textures/Gone"}})",
         R"(content/materials/M.json: field "textures": "_BaseMap": texture "textures/Gone" not found)"},
        {"a file that is not a PNG", R"({"textures": {"_BaseMap": "textures/Broken"}})",
         R"(content/materials/M.json: field "textures": "_BaseMap": content/textures/Broken.png: not a PNG picture)"},
        {"a PNG that does not decode", R"({"textures": {"_BaseMap": "textures/Cut"}})",
         R"(content/materials/M.json: field "textures": "_BaseMap": content/textures/Cut.png: a damaged PNG picture: cut short (its IDAT chunk at byte 33 runs past the file's 60 bytes))"},
        {"a picture outside the content", R"({"textures": {"_BaseMap": "../Walls"}})",
         R"(content/materials/M.json: field "textures": "_BaseMap": texture "../Walls" not found)"},
        {"a texture the material does not know", R"({"textures": {"_BumpMap": "textures/Walls"}})",
         R"(content/materials/M.json: field "textures": "_BumpMap": not a texture (known: _BaseMap))"},
        {"a path that is not a text", R"({"textures": {"_BaseMap": 3}})",
         R"(content/materials/M.json: field "textures": "_BaseMap": expected a picture's path, got 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("materials/M.json", c.json);
        // Every case rewrites the same material file, so a Content kept between rounds could
        // answer with an earlier case's material.
        Content content(dir_, log_);
        std::string err;
        std::shared_ptr<Material> m = content.material("materials/M", err);
        EXPECT_EQ(err, c.error);
        // An empty expected error ends at its first character, which reads as false and selects
        // the branch for a loaded material.
        if (*c.error) {
            EXPECT_EQ(m, nullptr);
        } else {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->texture(), "textures/Walls");
            ASSERT_TRUE(m->texturePicture()) << "decoded as the material loads";
            EXPECT_EQ(m->texturePicture()->width, 4);
            // Four bytes for each of the 4 x 2 pixels, 32 in all.
            EXPECT_EQ(m->texturePicture()->rgba.size(), 4u * 2u * 4u);
        }
    }
}

TEST_F(ContentErrorTest, ResourcePathsCannotLeaveTheContentFolder) {
    // Creates the file one level above the content folder, so that the refusals below are about
    // the path and not about an absent file.
    write("../outside.json", R"({"colors": {}})");
    std::string err;
    EXPECT_EQ(content_->material("../outside", err), nullptr);
    EXPECT_EQ(err, "material \"../outside\" not found");
    // Text is asked for by its full file name, while a material's name goes without the extension.
    EXPECT_FALSE(content_->text("../outside.json").has_value());
}

}  // namespace
}  // namespace curbside::test
