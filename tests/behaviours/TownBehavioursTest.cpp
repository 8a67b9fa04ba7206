// The small components that bring the town and the showroom to life: a traffic light's lamps
// showing its state, the showroom's turntable.
#include <cmath>
#include <string>

#include "behaviours/TrafficLightLamps.h"
#include "behaviours/Turntable.h"
#include "platform/vehicle/Traffic.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class TownBehavioursTest : public EngineFixture {
  protected:
    void SetUp() override { buildList({"Scene"}); }
    /// The emission strength the lamp's material has now (-1 without a material).
    float glow(const char* light, const char* lamp) {
        MeshRenderer* r =
            engine().findAnyByName(light)->findChild(lamp)->getComponent<MeshRenderer>();
        return r->currentMaterial() ? r->currentMaterial()->getFloat("_Intensity") : -1;
    }
    bool drawn(const char* light, const char* lamp) {
        return engine()
            .findAnyByName(light)
            ->findChild(lamp)
            ->getComponent<MeshRenderer>()
            ->enabled();
    }
};

TEST_F(TownBehavioursTest, ATrafficLightLightsTheLampOfItsStateAndOnlyThat) {
    // Green 5 s, amber 1 s, red 4 s; two lights of the same lamps, one 6 s into its cycle.
    const char* light = R"({"name": "Light%s", "components": [
        {"type": "TrafficLight", "lane": "Lane", "greenTime": 5, "amberTime": 1, "redTime": 4, "offset": %s},
        {"type": "TrafficLightLamps", "red": "Light%s/Red", "amber": "Light%s/Amber", "green": "Light%s/Green",
         "lit": 1.5}],
      "children": [{"name": "Red", "components": [{"type": "MeshRenderer"}]},
                   {"name": "Amber", "components": [{"type": "MeshRenderer"}]},
                   {"name": "Green", "components": [{"type": "MeshRenderer"}]}]})";
    auto make = [&](const char* id, const char* offset) {
        std::string s = light;
        for (const char* v : {id, offset, id, id, id})
            s.replace(s.find("%s"), 2, v);
        return s;
    };
    scene("Scene",
          R"({"objects": [{"name": "Lane", "components": [{"type": "TrafficLane"}], "children": [
        {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 100]}]}, )" +
              make("A", "0") + ", " + make("B", "6") + "]}");
    enter("Scene");
    frames(2);
    struct Case {
        float at;  ///< seconds since the start
        const char* lit;
    };
    // Light A by its clock; light B 6 s ahead: red while A is green.
    for (Case c : {Case{1, "Green"}, Case{5.5f, "Amber"}, Case{7, "Red"}, Case{11, "Green"}}) {
        SCOPED_TRACE(c.at);
        frames(static_cast<int>(std::lround((c.at - engine().time()) * 60)));
        for (const char* lamp : {"Red", "Amber", "Green"}) {
            bool on = std::string(lamp) == c.lit;
            EXPECT_FLOAT_EQ(glow("LightA", lamp), on ? 1.5f : 0.0f) << lamp;
            EXPECT_EQ(drawn("LightA", lamp), on) << lamp << ": only the lit lamp is drawn";
        }
    }
    // Each light has lamps of its own: B (6 s on) shows red while A shows green.
    frames(60 * 1);  // 12 s: A green, B at 8 s of its cycle, red
    EXPECT_FLOAT_EQ(glow("LightA", "Green"), 1.5f);
    EXPECT_FLOAT_EQ(glow("LightB", "Red"), 1.5f);
    EXPECT_FLOAT_EQ(glow("LightB", "Green"), 0.0f);
    EXPECT_FALSE(drawn("LightB", "Green"));
}

TEST_F(TownBehavioursTest, ATurntableTurnsItsObjectAtItsPaceFromWhereItStood) {
    scene("Scene", R"({"objects": [{"name": "Car", "rotation": [0, 35, 0],
        "components": [{"type": "Turntable", "degreesPerSecond": 12}]}]})");
    enter("Scene");
    Transform& car = engine().find("Car")->transform();
    frames(60 * 5);  // 5 s: 60 degrees on from 35
    EXPECT_NEAR(car.eulerAngles().y, 95, 0.5f);
    EXPECT_NEAR(car.eulerAngles().x, 0, 1e-3f);
    frames(60 * 25);  // a whole turn in 30 s: back where it stood, the angle kept below a turn
    EXPECT_NEAR(std::remainder(car.eulerAngles().y - 35, 360.0f), 0, 0.5f);
    EXPECT_LT(engine().find("Car")->getComponent<Turntable>()->turned(), 360.0f);
}

}  // namespace
}  // namespace curbside::test
