// The cars as the garage and the road show them: the shipped templates' bodies and wheels,
// read from the models the templates name, placed where the templates place them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/ModelLoader.h"
#include "platform/render/MeshBounds.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A mesh renderer of a template: its mesh, moved to where the template puts it.
struct Placed {
    std::string name;  ///< the object's path in the template
    Mesh mesh;
    Vec3 offset;
};

Vec3 positionOf(const json& object) {
    if (!object.contains("position")) return {};
    const json& p = object["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

/// The mesh of a model name ("models/Car0", "models/Wheel1#Tyre"), read from the content.
Mesh modelMesh(const std::string& meshName) {
    std::string error;
    auto name = ModelLoader::parseName(meshName, error);
    if (!name) {
        ADD_FAILURE() << meshName << ": " << error;
        return {};
    }
    auto model = ModelLoader::load(fs::path(CURBSIDE_CONTENT_DIR) / (name->file + ".glb"), error);
    if (!model) {
        ADD_FAILURE() << meshName << ": " << error;
        return {};
    }
    auto mesh =
        ModelLoader::part(*model, name->part.empty() ? ModelLoader::kPaint : name->part, error);
    if (!mesh) ADD_FAILURE() << meshName << ": " << error;
    return mesh ? *mesh : Mesh{};
}

/// Every model-drawn part below `object` (no rotations: the car templates place by position).
void collect(const json& object, const std::string& path, Vec3 at, std::vector<Placed>& out) {
    Vec3 here = at + positionOf(object);
    for (const json& c : object.value("components", json::array()))
        if (c.value("type", "") == "MeshRenderer") {
            EXPECT_FALSE(object.contains("rotation")) << path << ": a turned part is not read";
            out.push_back({path, modelMesh(c.value("mesh", "")), here});
        }
    for (const json& child : object.value("children", json::array()))
        collect(child, path + "/" + child.value("name", ""), here, out);
}

TEST(CarModelsTest, EveryCarsTyresAreTheWheelsItsPhysicsRollsOn) {
    // The vehicle rolls on four wheels at its template's WheelFL, WheelFR, WheelRL and WheelRR,
    // of the controller's wheel radius; the tyres drawn there must be that big, or the car
    // would float above the road or sink into it.
    const float defaultRadius = VehicleController{}.wheelRadius;
    int cars = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(CURBSIDE_CONTENT_DIR) / "templates/cars")) {
        std::ifstream in(entry.path());
        json doc = json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        const json& car = doc["object"];
        SCOPED_TRACE(car.value("name", ""));
        float radius = defaultRadius;
        for (const json& c : car.value("components", json::array()))
            if (c.value("type", "") == "VehicleController")
                radius = c.value("wheelRadius", defaultRadius);
        std::vector<Placed> wheels;
        for (const json& child : car.value("children", json::array())) {
            std::string name = child.value("name", "");
            if (name.rfind("Wheel", 0) == 0) collect(child, name, {}, wheels);
        }
        int tyres = 0;
        for (const Placed& wheel : wheels) {
            if (wheel.name.find('/') != std::string::npos) continue;  // a rim, inside its tyre
            ++tyres;
            MeshBounds b = MeshBounds::of(wheel.mesh);
            EXPECT_NEAR(b.half.y, radius, 0.01f) << wheel.name;
            EXPECT_NEAR(b.half.z, radius, 0.01f) << wheel.name << ": round";
            EXPECT_NEAR(b.centre.y, 0, 0.01f) << wheel.name << ": on its hub";
            bool front = wheel.name == "WheelFL" || wheel.name == "WheelFR";
            bool right = wheel.name == "WheelFR" || wheel.name == "WheelRR";
            EXPECT_EQ(wheel.offset.z > 0, front) << wheel.name;
            EXPECT_EQ(wheel.offset.x > 0, right) << wheel.name;
        }
        EXPECT_EQ(tyres, 4);
        ++cars;
    }
    EXPECT_EQ(cars, 10);
}

}  // namespace
}  // namespace curbside
