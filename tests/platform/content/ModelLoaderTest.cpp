// Models from glTF binary files: what the content decodes out of a file (the game's axes, faces
// turned outwards, parts by material), what it refuses and how it says so, and the shipped
// models against the sizes the game drives them by.
#include "platform/content/ModelLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GlbFixture.h"

namespace curbside {
namespace {

using test::GlbFixture;
namespace fs = std::filesystem;

// Returns a view without copying, so the string must outlive every use of the span.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A function that returns a value cannot use ASSERT, so a failed read is recorded here and an
// empty model handed back. The callers' check on the number of primitives then stops the test
// before anything is indexed.
ModelLoader::Model readOk(const std::string& glb) {
    std::string error;
    std::optional<ModelLoader::Model> model = ModelLoader::read(bytesOf(glb), error);
    EXPECT_TRUE(model) << error;
    return model ? *model : ModelLoader::Model{};
}

// Every triangle's winding normal (cross(b - a, c - a), which the backend culls by) and its
// vertices' normals agree.
void expectOutward(const Mesh& m, Vec3 facing) {
    // The loop reads three indices at a time. When this fails it leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        // The order of the corners decides the sign: (0,0,0), (1,0,0), (0,1,0) give +z, and
        // swapping the last two gives -z. Normalizing takes the triangle's size out, so `facing`
        // has to be of unit length as well.
        Vec3 n = normalized(cross(b - a, c - a));
        // A cosine of 0.99 allows about 8 degrees of deviation.
        EXPECT_GT(dot(n, facing), 0.99f) << "triangle " << i / 3;
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(dot(m.vertices[m.indices[i + std::size_t(k)]].normal, facing), 0.99f);
    }
}

// Turning x round mirrors the square, which alone would reverse the winding of its triangles. The
// loader therefore has to swap their corner order too, and expectOutward fails if it does only one
// of the two.
TEST(ModelLoaderTest, AModelComesOutInTheGameAxesWithItsFacesOutwards) {
    // glTF's +x is the model's left; the game's +x is its right.
    for (bool withNormals : {true, false}) {
        SCOPED_TRACE(withNormals ? "normals in the file" : "normals made from the faces");
        GlbFixture f;
        f.primitives = {GlbFixture::square("Paint", withNormals)};
        ModelLoader::Model model = readOk(f.bytes());
        ASSERT_EQ(model.primitives.size(), 1u);
        const Mesh& m = model.primitives[0].mesh;
        ASSERT_EQ(m.indices.size(), 6u);
        float minX = 1, maxX = -1;
        for (const auto& v : m.vertices) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            EXPECT_FLOAT_EQ(v.position.z, 0);
        }
        // The square spans x from 0 to 1 in the file, so it has to span -1 to 0 here.
        EXPECT_FLOAT_EQ(minX, -1);
        EXPECT_FLOAT_EQ(maxX, 0);
        expectOutward(m, {0, 0, 1});
    }
}

// A merged model of many colours (the town): each vertex keeps where it reads the picture and
// its tint, with or without normals in the file (then every triangle gets its own corners).
TEST(ModelLoaderTest, TextureCoordinatesAndVertexColoursFollowTheirVertices) {
    for (bool withNormals : {true, false}) {
        SCOPED_TRACE(withNormals ? "normals in the file" : "normals made from the faces");
        GlbFixture f;
        GlbFixture::Primitive p = GlbFixture::square("Chunk", withNormals);
        // One entry per corner, going round the square from (0,0) over (1,0) and (1,1) to (0,1).
        // The factors 2 and 3 differ so that swapped axes would show.
        p.uvs = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
        p.colors = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, {1, 1, 1}};
        f.primitives = {p};
        ModelLoader::Model model = readOk(f.bytes());
        ASSERT_EQ(model.primitives.size(), 1u);
        const Mesh& m = model.primitives[0].mesh;
        ASSERT_EQ(m.indices.size(), 6u);
        // Goes through the indices and finds each corner by its position, because the order and
        // number of vertices may differ from the file's when the normals are made from the faces.
        for (std::uint32_t i : m.indices) {
            const Mesh::Vertex& v = m.vertices[i];
            // The file's corner at (x, y) has u = 2x, v = 3y and its own colour; the game's x
            // is the file's turned round.
            float x = -v.position.x, y = v.position.y;
            EXPECT_FLOAT_EQ(v.u, 2 * x);
            EXPECT_FLOAT_EQ(v.v, 3 * y);
            // Turns a position back into the file's corner number. A vertex at (-1, 1) gives x = 1
            // and y = 1, so corner 2, with the coordinates (2, 3) and the colour that starts with
            // 0.7.
            int corner = x < 0.5f ? (y < 0.5f ? 0 : 3) : (y < 0.5f ? 1 : 2);
            EXPECT_FLOAT_EQ(v.color.x, p.colors[std::size_t(corner)][0]);
            EXPECT_FLOAT_EQ(v.color.z, p.colors[std::size_t(corner)][2]);
        }
        expectOutward(m, {0, 0, 1});
    }
    // Without them, a vertex reads the picture's corner and is not tinted.
    GlbFixture plain;
    plain.primitives = {GlbFixture::square("Paint")};
    ModelLoader::Model untinted = readOk(plain.bytes());
    ASSERT_EQ(untinted.primitives.size(), 1u);
    for (const Mesh::Vertex& v : untinted.primitives[0].mesh.vertices) {
        EXPECT_EQ(v.u, 0);
        EXPECT_EQ(v.color.y, 1);
    }
}

TEST(ModelLoaderTest, ANodesMoveAndMirrorAreAppliedAndKeepFacesOutwards) {
    GlbFixture f;
    f.primitives = {GlbFixture::square("Paint")};
    // Two metres up, and mirrored front to back: the square now faces the file's -z.
    f.node = {{"mesh", 0}, {"translation", {0, 2, 0}}, {"scale", {1, 1, -1}}};
    // The translation lifts the square's y range from 0..1 to 2..3, which the loop below checks.
    ModelLoader::Model model = readOk(f.bytes());
    ASSERT_EQ(model.primitives.size(), 1u);
    const Mesh& m = model.primitives[0].mesh;
    for (const auto& v : m.vertices) {
        EXPECT_GE(v.position.y, 2.0f);
        EXPECT_LE(v.position.y, 3.0f);
    }
    // All corners lie at z = 0, so the mirrored z moves none of them and shows only in the normals
    // and the winding. The mirror reverses the winding once more, on top of the change of axes,
    // and the loader has to account for both.
    expectOutward(m, {0, 0, -1});
}

TEST(ModelLoaderTest, PrimitivesAreGroupedIntoPartsByTheirMaterialsName) {
    GlbFixture f;
    GlbFixture::Primitive glass = GlbFixture::square("Glass");
    glass.color = {0.1f, 0.2f, 0.3f, 1};
    f.primitives = {GlbFixture::square("Paint"), glass, GlbFixture::square("Paint"),
                    GlbFixture::square("")};
    ModelLoader::Model model = readOk(f.bytes());
    // Reading keeps the primitives apart and in file order. They are grouped only when parts()
    // lists the names, each once in order of first appearance, or when part() merges those of one
    // name.
    ASSERT_EQ(model.primitives.size(), 4u);
    EXPECT_EQ(model.primitives[1].material, "Glass");
    EXPECT_EQ(model.primitives[1].baseColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(model.primitives[3].material, "");
    EXPECT_EQ(model.primitives[3].baseColor, Color::white()) << "no material: white";
    EXPECT_EQ(ModelLoader::parts(model), (std::vector<std::string>{"Paint", "Glass", ""}));

    std::string error;
    // Merging two squares gives 6 + 6 indices. Those of the second count from its own vertices, so
    // they have to be moved on by the number of vertices already in the mesh.
    std::optional<Mesh> paint = ModelLoader::part(model, "Paint", error);
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->indices.size(), 12u) << "both paint primitives in one mesh";
    for (auto i : paint->indices)
        EXPECT_LT(i, paint->vertices.size());
    // An unknown part gives no mesh, and an error that lists what the model does have, with the
    // empty name written as (unnamed).
    EXPECT_FALSE(ModelLoader::part(model, "Chrome", error));
    EXPECT_EQ(error, R"(no material "Chrome" (it has: Paint, Glass, (unnamed)))");
}

// The content decodes a model once and keeps it; the renderer takes every part of it at once,
// keyed by the mesh name that draws it, without reading the file again.
TEST(ModelLoaderTest, TheContentDecodesAModelOnceAndItsPartsGoByTheirMeshNames) {
    // The content folder sits inside a folder of this test's own, so the last line can remove the
    // parent with everything in it.
    fs::path dir = fs::temp_directory_path() / "curbside_model_loader_test" / "content";
    // An output stream does not create missing folders, so they have to exist before the file is
    // written.
    fs::create_directories(dir / "models/cars");
    GlbFixture f;
    f.primitives = {GlbFixture::square("Paint"), GlbFixture::square("Glass"),
                    GlbFixture::square("")};
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the content reads it. Binary mode keeps line-end bytes from being translated on Windows.
    std::ofstream(dir / "models/cars/T.glb", std::ios::binary) << f.bytes();
    Log log;
    Content content(dir, log);

    std::string error;
    EXPECT_FALSE(content.loadedModel("models/cars/T"))
        << "nothing is decoded before it is asked for";
    auto model = content.model("models/cars/T", error);
    ASSERT_TRUE(model) << error;
    // With the file gone, the second request can succeed only from what the content has kept.
    fs::remove(dir / "models/cars/T.glb");
    EXPECT_EQ(content.model("models/cars/T", error), model) << "decoded once";
    EXPECT_EQ(content.loadedModel("models/cars/T"), model);
    auto meshes = ModelLoader::meshesOf(*model, "models/cars/T");
    // Of the three primitives, Paint goes by the bare model name, Glass gets its name after a '#',
    // and the one without a material is left out.
    ASSERT_EQ(meshes.size(), 2u) << "a primitive without a material is no part";
    EXPECT_EQ(meshes[0].first, "models/cars/T");
    EXPECT_EQ(meshes[1].first, "models/cars/T#Glass");
    EXPECT_EQ(meshes[1].second.indices.size(), model->primitives[1].mesh.indices.size());

    EXPECT_FALSE(content.model("models/cars/Gone", error));
    EXPECT_EQ(error, "content/models/cars/Gone.glb: file not found");
    // A failed load leaves nothing behind that would later pass for a decoded model.
    EXPECT_FALSE(content.loadedModel("models/cars/Gone"));
    fs::remove_all(dir.parent_path());
}

// A name is a file path under models/ with an optional part after a single '#'. Without one the
// part is Paint, and writing out "#Paint" is refused, so that part has just one spelling.
TEST(ModelLoaderTest, ModelNamesAreCheckedBeforeAnyFileIsLookedFor) {
    struct Case {
        const char* name;
        const char* file;  ///< null: refused
        const char* part;
    };
    const Case cases[] = {
        {"models/Car3", "models/Car3", "Paint"},
        {"models/Car3#Glass", "models/Car3", "Glass"},
        {"models/traffic/Van_2#Brake-Light", "models/traffic/Van_2", "Brake-Light"},
        {"models/Car3#Paint", nullptr, nullptr},  // the paint is the bare name
        {"models/../scenes/Free", nullptr, nullptr},
        {"models/", nullptr, nullptr},
        {"models/Car3#", nullptr, nullptr},
        {"models/Car 3", nullptr, nullptr},
        {"models//Car3", nullptr, nullptr},
        {"models/Car3#Glass#Trim", nullptr, nullptr},
        {"car", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto name = ModelLoader::parseName(c.name, error);
        // A refused name has to come with a reason. The loop then moves on, as there is no parsed
        // name to look into.
        if (!c.file) {
            EXPECT_FALSE(name);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(name) << error;
        EXPECT_EQ(name->file, c.file);
        EXPECT_EQ(name->part, c.part);
        // Putting the two halves together again must give the very name that was parsed, including
        // the bare form for Paint.
        EXPECT_EQ(ModelLoader::meshName(name->file, name->part), c.name);
    }
}

TEST(ModelLoaderTest, ABrokenFileIsRefusedSayingWhatIsWrong) {
    GlbFixture good;
    good.primitives = {GlbFixture::square("Paint")};
    const std::string whole = good.bytes();
    // Builds the document and its binary data anew for each case, lets `change` damage one of them
    // and packs the result afterwards. The damage thus sits inside a freshly packed file, and
    // reading gets as far as the fault the case is about.
    auto spoiled = [&](auto&& change) {
        std::string binary;
        nlohmann::json doc = good.document(binary);
        change(doc, binary);
        return GlbFixture::pack(doc, binary);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  ///< the start of the error
    };
    std::string version1 = whole;
    // The version is the 32-bit little-endian number after the four magic bytes, so changing its
    // lowest byte turns 2 into 1.
    version1[4] = 1;
    // The file header takes 12 bytes and the JSON chunk's own header 8, so the JSON starts at byte
    // 20. Cutting at 10 therefore leaves no whole header, cutting at 40 ends inside the JSON, and
    // the replacement at 20 turns "[]" into "{]". Four bytes of 0xff read as a float are not a
    // number.
    const Case cases[] = {
        {"empty", "", "not a glTF binary file"},
        {"garbage", "PK\x03\x04 this is a zip file, not a model", "not a glTF binary file"},
        {"cut in its header", whole.substr(0, 10), "not a glTF binary file"},
        {"cut in its JSON", whole.substr(0, 40), "truncated: its header gives"},
        {"cut in its binary chunk", whole.substr(0, whole.size() - 8),
         "truncated: its header gives"},
        {"version 1", version1, "glTF binary version 1, only 2 is read"},
        {"JSON that is not JSON",
         GlbFixture::pack(nlohmann::json::array(), "").replace(20, 2, "{]"), "not a glTF model"},
        {"no scene", spoiled([](auto& d, auto&) { d.erase("scenes"); }), "it holds no scene"},
        {"more elements than its buffer holds",
         spoiled([](auto& d, auto&) { d["accessors"][0]["count"] = 4000; }),
         "mesh 0 primitive 0: POSITION: 4000 elements run past their buffer view"},
        {"a view past its buffer",
         spoiled([](auto& d, auto&) { d["bufferViews"][0]["byteLength"] = 400000; }),
         "mesh 0 primitive 0: POSITION: buffer view 0 runs past its buffer"},
        {"an index past its vertices", spoiled([](auto&, std::string& bin) {
             // The square has four vertices, so 3 is the highest index that may occur.
             bin[96] = 9;
         }),  // the first index, after 2 x 48 bytes of vectors
         "mesh 0 primitive 0: index 9 past its 4 vertices"},
        {"lines, not triangles",
         spoiled([](auto& d, auto&) { d["meshes"][0]["primitives"][0]["mode"] = 1; }),
         "mesh 0 primitive 0: mode 1, only triangles are drawn"},
        {"positions that are not numbers",
         spoiled([](auto&, std::string& bin) { std::memset(bin.data(), 0xff, 4); }),
         "mesh 0 primitive 0: POSITION 0 is not a number"},
        {"a buffer in another file", spoiled([](auto& d, auto&) {
             // No buffer view refers to the added buffer; naming another file is enough for the
             // model to be refused.
             d["buffers"].push_back({{"uri", "/etc/passwd"}, {"byteLength", 4}});
         }),
         "not a glTF model"},
        {"a node inside itself", spoiled([](auto& d, auto&) { d["nodes"][0]["children"] = {0}; }),
         "node 0 is reached twice"},
        {"fewer texture coordinates than positions", spoiled([](auto& d, auto&) {
             // Component type 5126 is a float. Three pairs take 24 bytes and fit the 48 bytes of
             // the positions, so the only fault is that there are 3 of them for 4 vertices.
             d["accessors"].push_back(
                 {{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}});
             // The index of the accessor just added.
             d["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] =
                 d["accessors"].size() - 1;
         }),
         "mesh 0 primitive 0: 3 TEXCOORD_0 for 4 positions"},
        {"colours as whole numbers", spoiled([](auto& d, auto&) {
             // Component type 5125 is an unsigned 32-bit integer. The count matches the positions
             // and the 48 bytes fit the view, so the type is all that is left to refuse.
             d["accessors"].push_back(
                 {{"bufferView", 0}, {"componentType", 5125}, {"count", 4}, {"type", "VEC3"}});
             d["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = d["accessors"].size() - 1;
         }),
         "mesh 0 primitive 0: COLOR_0: not floats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ModelLoader::read(bytesOf(c.bytes), error));
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix and leaves the end of the message free.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    std::string error;
    // The loader leaves the path out of this error; the content puts the file's name in front, as
    // the test with the missing Gone.glb shows.
    EXPECT_FALSE(ModelLoader::load("/no/such/folder/Car.glb", error));
    EXPECT_EQ(error, "file not found");
}

// The models the game ships, as the renderer reads them: each car fits the 2 x 4.5 m the
// parking layouts are made for, stands on the road, and its wheels are the size the vehicle
// turns them at, so that the tyres touch the road.
TEST(ModelLoaderTest, TheShippedModelsHaveTheSizesTheGameDrivesThemBy) {
    const fs::path models = fs::path(CURBSIDE_CONTENT_DIR) / "models";
    // Counted so that an empty or incomplete folder cannot pass with nothing checked.
    int cars = 0, wheels = 0;
    for (const auto& entry : fs::directory_iterator(models)) {
        if (!entry.is_regular_file()) continue;  // models/scenery: the towns' merged geometry
        std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::string error;
        std::optional<ModelLoader::Model> model = ModelLoader::load(entry.path(), error);
        ASSERT_TRUE(model) << error;
        // The box starts inside out, far beyond any model, so the first vertex sets all its sides.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        std::size_t triangles = 0;
        for (const auto& p : model->primitives) {
            triangles += p.mesh.indices.size() / 3;
            for (const auto& v : p.mesh.vertices) {
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                      std::min(lo.z, v.position.z)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                      std::max(hi.z, v.position.z)};
            }
        }
        // The limits on triangles hold for wheels as well as for cars, as the two are told apart
        // only below.
        EXPECT_GE(triangles, 100u);
        EXPECT_LE(triangles, 2000u);
        std::vector<std::string> parts = ModelLoader::parts(*model);
        if (name.rfind("Wheel", 0) == 0) {
            ++wheels;
            EXPECT_EQ(parts, (std::vector<std::string>{"Tyre", "Rim"}));
            // A wheel is modelled around its axle, so it has to reach one radius above and one
            // below its origin.
            EXPECT_NEAR(hi.y, VehicleController().wheelRadius, 1e-3f);
            EXPECT_NEAR(lo.y, -VehicleController().wheelRadius, 1e-3f);
            continue;
        }
        ++cars;
        // The first primitive has to carry the paint, because parts are listed in file order.
        EXPECT_EQ(parts[0], "Paint");
        EXPECT_NE(std::find(parts.begin(), parts.end(), "BrakeLight"), parts.end());
        // Width runs along x and length along z; the small addition allows a millimetre of
        // rounding.
        EXPECT_LE(hi.x - lo.x, 2.0f + 1e-3f);
        EXPECT_LE(hi.z - lo.z, 4.5f + 1e-3f);
        // The road is at y = 0, and nothing of a car may reach below it.
        EXPECT_GE(lo.y, -1e-3f);
        EXPECT_GT(hi.y, 1.0f);
    }
    // Adding or removing a model directly in the folder means changing these counts; models in
    // subfolders are not counted.
    EXPECT_EQ(cars, 10 + 10 + 4 + 3);
    EXPECT_EQ(wheels, 4);
}

}  // namespace
}  // namespace curbside
