// The pointer on a window that is not 16:9: clicks land on the buttons where the canvas draws
// them (anchored to the middle or an edge), and the touch wheel reads the drag against its
// rectangle as drawn.
#include "platform/window/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/core/RenderWorld.h"
#include "platform/ui/CanvasElements.h"
#include "platform/vehicle/TouchControls.h"
#include "platform/window/EraseConfirm.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class ListeningCanvas : public RenderWorld, public CanvasElements {};

class PointerRouterTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Menu"});
        scene("Menu", R"({"objects": [
          {"name": "Canvas", "components": [
            {"type": "RectTransform", "rect": [0, 0, 1280, 720], "anchorX": "Stretch", "anchorY": "Stretch"}],
           "children": [
            {"name": "Open", "components": [
              {"type": "RectTransform", "rect": [1120, 100, 140, 60], "anchorX": "Right"},
              {"type": "Image"}, {"type": "PanelSwitch", "targets": ["Canvas/Panel"]},
              {"type": "Button", "onClick": [{"target": "Canvas/Open", "method": "Show"}]}]},
            {"name": "steeringWheel", "components": [
              {"type": "RectTransform", "rect": [40, 460, 240, 240], "anchorY": "Bottom"},
              {"type": "Image"}, {"type": "TouchSteeringWheel"}]},
            {"name": "Panel", "active": false, "components": [
              {"type": "RectTransform", "rect": [0, 0, 1280, 720], "anchorX": "Stretch", "anchorY": "Stretch"},
              {"type": "Image"}]}]}]})");
        engine().setRenderWorld(&canvas);
        enter("Menu");
    }
    void TearDown() override { engine().shutdown(); }
    void click(float x, float y) {
        router.move(PointerRouter::kMouse, x, y);
        router.down(PointerRouter::kMouse, x, y);
        router.up(PointerRouter::kMouse, x, y);
    }
    bool panelOpen() { return engine().findAnyByName("Panel")->activeSelf(); }
    ListeningCanvas canvas;
    PointerRouter router{canvas};
};

TEST_F(PointerRouterTest, AClickLandsWhereTheButtonIsDrawnOnAWideWindow) {
    // 2560 x 1080: the canvas is 1706.7 units wide and the button keeps to its right edge, at
    // 1546.7 to 1686.7 units (2320 to 2530 pixels); where a letterboxed 16:9 picture would
    // have drawn it (2000 to 2210) there is nothing.
    router.setWindowSize(2560, 1080);
    click(2100, 195);
    EXPECT_FALSE(panelOpen());
    click(2425, 195);
    EXPECT_TRUE(panelOpen());
    router.move(PointerRouter::kMouse, 2425, 196);
    EXPECT_EQ(router.hovered(), nullptr) << "the open panel covers the button";
}

TEST_F(PointerRouterTest, TheEraseQuestionTakesEveryClickWhileItIsUp) {
    EraseConfirm question;
    question.setWindowSize(1280, 720);
    router.setEraseQuestion(&question);
    question.open({}, nullptr, nullptr);
    click(1190, 130);  // the button, beside the question's box
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(router.hovered(), nullptr);
    Rect keep = question.keepButton();
    click(keep.x + 10, keep.y + 10);
    EXPECT_EQ(question.takeAnswer(), EraseConfirm::Answer::Keep);
    click(1190, 130);
    EXPECT_TRUE(panelOpen()) << "answered, the question lets clicks through again";
}

TEST_F(PointerRouterTest, TheWheelFollowsTheDragWhereItIsDrawnOnATallWindow) {
    // 1080 x 1350: 0.84375 pixels a unit, a canvas 1600 units tall; the wheel keeps to the
    // bottom, its middle at 160, 1460 units (135, 1231.9 pixels).
    router.setWindowSize(1080, 1350);
    auto* wheel = engine().findAnyByName("steeringWheel")->getComponent<TouchSteeringWheel>();
    router.down(PointerRouter::kMouse, 135, 1232);
    EXPECT_NEAR(wheel->horizontal(), 0, 0.01f);
    router.move(PointerRouter::kMouse, 135 + 0.5f * 120 * 0.84375f, 1232);
    EXPECT_NEAR(wheel->horizontal(), 0.5f, 0.01f);
    router.move(PointerRouter::kMouse, 20, 1232);
    EXPECT_NEAR(wheel->horizontal(), -1, 0.01f) << "past the left edge";
    router.up(PointerRouter::kMouse, 20, 1232);
}

}  // namespace
}  // namespace curbside::test
