// The interface list a window draws and hit-tests: elements join and leave as they are enabled
// and disabled, in hierarchy order, with rects relative to their parents.
#include "platform/ui/CanvasElements.h"

#include "platform/core/GameObject.h"
#include "platform/core/RenderWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class ListeningCanvas : public RenderWorld, public CanvasElements {};

class CanvasElementsTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Menu"});
        scene("Menu", R"({"objects": [
          {"name": "Canvas", "components": [{"type": "RectTransform", "rect": [0, 0, 1280, 720]}],
           "children": [
            {"name": "Menu", "components": [{"type": "RectTransform", "rect": [0, 80, 1280, 640]}],
             "children": [
              {"name": "Garage", "components": [
                {"type": "RectTransform", "rect": [490, 170, 300, 90]},
                {"type": "Image"}, {"type": "Button"}],
               "children": [
                {"name": "Label", "components": [
                  {"type": "RectTransform", "rect": [0, 0, 300, 90]}, {"type": "Text", "text": "go"}]}]}]},
            {"name": "Panel", "active": false, "components": [
              {"type": "RectTransform", "rect": [600, 200, 500, 300]}, {"type": "Image"}]}]},
          {"name": "Loose", "components": [{"type": "Image"}]}]})");
        engine().setRenderWorld(&canvas);
        enter("Menu");
    }
    void TearDown() override { engine().shutdown(); }

    std::vector<std::string> drawn() {
        std::vector<std::string> names;
        for (const auto& e : canvas.elements()) {
            const char* kind = e.kind == CanvasElements::Kind::Image    ? "image"
                               : e.kind == CanvasElements::Kind::Button ? "button"
                                                                        : "text";
            names.push_back(e.component->gameObject().name() + " " + kind);
        }
        return names;
    }
    ListeningCanvas canvas;
};

TEST_F(CanvasElementsTest, ElementsAreListedInHierarchyOrderAndOnlyOnACanvas) {
    // The loose image has no RectTransform: it is not part of the interface.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Garage image", "Garage button", "Label text"}));
}

TEST_F(CanvasElementsTest, RectsAddUpTheParentsOffsets) {
    EXPECT_EQ(CanvasElements::canvasRect(*engine().findAnyByName("Garage")),
              (Rect{490, 250, 300, 90}));
    EXPECT_EQ(CanvasElements::canvasRect(*engine().findAnyByName("Label")),
              (Rect{490, 250, 300, 90}));
}

TEST_F(CanvasElementsTest, AnActivatedPanelJoinsOnTopAndBlocksWhatLiesBeneath) {
    GameObject* garage = engine().findAnyByName("Garage");
    EXPECT_EQ(canvas.hitTest(500, 260), garage) << "the label's text does not catch the click";
    EXPECT_EQ(canvas.hitTest(100, 100), nullptr);
    GameObject* panel = engine().findAnyByName("Panel");
    panel->setActive(true);
    EXPECT_EQ(drawn().back(), "Panel image");
    EXPECT_EQ(canvas.hitTest(700, 300), panel) << "over the garage button's right part";
    EXPECT_EQ(canvas.hitTest(500, 260), garage) << "outside the panel";
    panel->setActive(false);
    EXPECT_EQ(canvas.hitTest(700, 300), garage);
}

TEST_F(CanvasElementsTest, DisabledAndDestroyedElementsLeave) {
    engine().findAnyByName("Label")->getComponent<Text>()->setEnabled(false);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Garage image", "Garage button"}));
    engine().destroy(*engine().findAnyByName("Garage"));
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(canvas.hitTest(500, 260), nullptr);
}

TEST(CanvasFitTest, TheCanvasKeepsItsAspectAndIsCentred) {
    struct Case {
        int w, h;
        CanvasElements::Fit want;
    };
    const Case cases[] = {
        {1280, 720, {1, 0, 0}},
        {1920, 1080, {1.5f, 0, 0}},
        {1280, 1024, {1, 0, 152}},    // bars above and below
        {1000, 360, {0.5f, 180, 0}},  // bars left and right
    };
    for (const Case& c : cases) {
        auto f = CanvasElements::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.want.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.offsetX, c.want.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.offsetY, c.want.offsetY) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace curbside::test
