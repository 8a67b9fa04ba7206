// The pointer on a window that is not 16:9: clicks land on the buttons where the canvas draws
// them (anchored to the middle or an edge), and the touch wheel reads the drag against its
// rectangle as drawn. Events queued in the input reach the interface only in the next frame,
// first thing in it.
#include "platform/window/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/core/RenderWorld.h"
#include "platform/ui/Button.h"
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
            {"name": "Gaz", "components": [
              {"type": "RectTransform", "rect": [1140, 520, 120, 170], "anchorX": "Right", "anchorY": "Bottom"},
              {"type": "Image"}, {"type": "TouchPedal", "control": "gas", "riseRate": 4}]},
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

// A tap and a press queued between frames, as the window queues its events: nothing reaches the
// interface until the next frame runs; then the button is clicked once, before that frame's
// clocks advance (its handlers see the frame before, as a click between frames did), and the
// pedal is held already in that frame's update.
TEST_F(PointerRouterTest, QueuedEventsReachTheInterfaceFirstThingInTheNextFrame) {
    engine().setPointerHandler(&router);
    auto* open = engine().findAnyByName("Open")->getComponent<Button>();
    auto* gas = engine().findAnyByName("Gaz")->getComponent<TouchPedal>();
    std::vector<std::uint64_t> clickedIn;
    open->onClick.addListener([&] { clickedIn.push_back(engine().frameCount()); });
    std::uint64_t before = engine().frameCount();

    Input& input = engine().input();
    input.pointerDown(3, 1200, 600);
    input.pointerDown(PointerRouter::kMouse, 1190, 130);
    input.pointerUp(PointerRouter::kMouse, 1190, 130);
    EXPECT_TRUE(clickedIn.empty());
    EXPECT_FALSE(panelOpen());
    EXPECT_FALSE(gas->held());

    frames(1, 0.05);
    EXPECT_EQ(clickedIn, std::vector<std::uint64_t>{before});
    EXPECT_TRUE(panelOpen());
    EXPECT_TRUE(gas->held());
    EXPECT_NEAR(gas->pressValue(), 0.2f, 1e-5) << "4 a second for the whole frame";

    frames(2);
    EXPECT_EQ(clickedIn.size(), 1u) << "routed once";
    input.pointerUp(3, 1200, 600);  // on the panel now open over it: the pedal still lets go
    EXPECT_TRUE(gas->held());
    frames(1);
    EXPECT_FALSE(gas->held());
}

}  // namespace
}  // namespace curbside::test
