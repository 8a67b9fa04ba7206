/*
 * Runs small scene scripts inside a real engine and checks what the player would see: overlay
 * text, camera pose, car paint, hidden objects and a log line. A test describes its scene as JSON,
 * enters it, steps a chosen number of frames and then reads the result back from the engine. The
 * scene has to be written before it is entered, and expected values depend on the frame counts and
 * on the order of the messages sent.
 */
#include <cmath>
#include <set>

#include "behaviours/CameraFollow.h"
#include "behaviours/FpsHesapla.h"
#include "behaviours/RakipCar.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class SmallBehavioursTest : public EngineFixture {
  protected:
    void SetUp() override { buildList({"Scene"}); }
    std::string drawnText() {
        // The last label is taken as the overlay's; the placeholder makes an empty list fail as a
        // readable text mismatch.
        auto labels = engine().gui().labels();
        return labels.empty() ? std::string("(none)") : labels.back().text;
    }
};

TEST_F(SmallBehavioursTest, FrameRateOverlaySmoothsAndScalesWithTheScreen) {
    scene("Scene", R"({"objects": [{"name": "Fps", "components": [{"type": "FpsHesapla"}]}]})");
    engine().setScreenSize(1920, 1080);
    enter("Scene");
    frames(120);
    EXPECT_EQ(drawnText(), "16.7 ms (60 fps)");
    const Gui::Label& label = engine().gui().labels().back();
    EXPECT_EQ(label.fontSize, 21);
    EXPECT_EQ(label.rect, (Rect{0, 0, 1920, 21}));
    EXPECT_EQ(label.color, (Color{0, 0, 0.5f, 1}));
    // One 500 ms frame moves the settled average a tenth of the way: 16.7 + 0.1 * (500 - 16.7) =
    // 65.0 ms, and 1000 / 65 shows as 15 fps.
    frames(1, 0.5);
    EXPECT_EQ(drawnText(), "65.0 ms (15 fps)");
}

TEST_F(SmallBehavioursTest, ChaseCameraTurnsTheShortWayAndClampsItsFractions) {
    // The raw difference of -340 becomes +20, and half of it is added to 350. The result stays 360
    // and is not folded back to 0.
    EXPECT_FLOAT_EQ(CameraFollow::lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(CameraFollow::lerpAngle(10, 350, 0.25f), 5);
    EXPECT_FLOAT_EQ(CameraFollow::lerpAngle(0, 90, 3.0f / 60), 4.5f);
    EXPECT_FLOAT_EQ(CameraFollow::lerpAngle(0, 90, 2), 90) << "never past the wanted heading";

    scene("Scene", R"({"objects": [{"name": "Target", "position": [0, 0, 0]},
      {"name": "Camera", "position": [0, 5, -10], "components": [{"type": "CameraFollow", "target": "Target"}]}]})");
    enter("Scene");
    Transform& target = engine().find("Target")->transform();
    Transform& camera = engine().find("Camera")->transform();
    frames(5);
    // Settled behind and above: looking down at atan(5 / 10).
    EXPECT_NEAR(camera.eulerAngles().x, 26.57f, 0.05f);
    target.setRotation(Quat::euler({0, 90, 0}));
    frames(1);
    // The camera stands behind its heading, so 4.5 degrees puts it near (-0.78, -9.97), which
    // atan2 reads as -175.5.
    EXPECT_NEAR(std::atan2(camera.position().x, camera.position().z) * 180 / 3.14159265f,
                -(180 - 4.5f), 0.05f)
        << "4.5 degrees of the 90 in one frame";
    target.setPosition({0, 3, 0});
    frames(1, 1.5);  // a very long frame snaps to the wanted heading and height
    // With the target facing +x, ten units behind it is x = -10, z = 0; the height is the target's
    // 3 plus the offset of 5.
    EXPECT_NEAR(camera.position().x, -10, 1e-3f);
    EXPECT_NEAR(camera.position().y, 8, 1e-3f);
    EXPECT_NEAR(camera.position().z, 0, 1e-3f);
}

TEST_F(SmallBehavioursTest, RivalCarsTakeIndependentColoursOfTheFirstSix) {
    std::string rivals;
    // The same number goes into the object's name and its "materials" reference, so R7 paints its
    // own renderer and not a neighbour's.
    for (int i = 0; i < 40; ++i)
        rivals +=
            std::string(i ? "," : "") + R"({"name": "R)" + std::to_string(i) +
            R"(", "components": [{"type": "MeshRenderer"}, {"type": "RakipCar", "materials": "R)" +
            std::to_string(i) +
            R"(", "colors": [[1,0,0,1],[0,1,0,1],[0,0,1,1],[1,1,0,1],[0,1,1,1],[1,0,1,1],[0,0,0,1]]}]})";
    scene("Scene", R"({"objects": [)" + rivals + "]}");
    enter("Scene");
    std::set<float> reds;
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < 40; ++i) {
        Color c = engine()
                      .find("R" + std::to_string(i))
                      ->getComponent<MeshRenderer>()
                      ->material()
                      .color();
        seen.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(seen.size(), 6u) << "all six drawn over 40 cars";
    EXPECT_FALSE(seen.contains({0, 0, 0})) << "the seventh colour is never drawn";
}

TEST_F(SmallBehavioursTest, HiderLockedLevelAndRedPaint) {
    scene("Scene", R"({"objects": [
      {"name": "Hider", "components": [{"type": "UI_UnActivated", "games": ["A", "B"]}]},
      {"name": "Alone", "components": [{"type": "UI_UnActivated"}]},
      {"name": "A"}, {"name": "B"}, {"name": "C"},
      {"name": "Level", "components": [{"type": "Button", "interactable": false}, {"type": "levelislock"}]},
      {"name": "Open", "components": [{"type": "Button"}, {"type": "levelislock"}]},
      {"name": "Body", "components": [{"type": "MeshRenderer"}, {"type": "ColorChange", "rend": "Body"}]}]})");
    enter("Scene");
    frames(1);
    for (const char* hidden : {"Hider", "Alone", "A", "B"})
        EXPECT_FALSE(engine().findAnyByName(hidden)->activeSelf()) << hidden;
    EXPECT_TRUE(engine().findAnyByName("C")->activeSelf());
    // The unlocked button has to go first: the log is searched as a whole, so after the locked one
    // the text would already be there.
    engine().find("Open")->sendMessage("islock");
    EXPECT_EQ(log_.find("不能点击"), Log::npos);
    engine().find("Level")->sendMessage("islock");
    EXPECT_NE(log_.find("不能点击"), Log::npos);
    engine().find("Body")->sendMessage("RenkDegis");
    EXPECT_EQ(engine().find("Body")->getComponent<MeshRenderer>()->material().color(),
              (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace curbside::test
