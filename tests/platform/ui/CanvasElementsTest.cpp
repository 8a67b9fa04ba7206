// The interface list a window draws and hit-tests: elements join and leave as they are enabled
// and disabled, in hierarchy order, with rects relative to their parents.
#include "platform/ui/CanvasElements.h"

#include "platform/core/GameObject.h"
#include "platform/core/RenderWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

// One object in both roles: the engine takes it as its RenderWorld, and the tests question the
// same object as CanvasElements.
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
        // The canvas has to be set before the scene is entered, so that it is there when the
        // scene's elements become enabled and join the list.
        engine().setRenderWorld(&canvas);
        enter("Menu");
    }
    // Shuts the engine down while canvas still exists. As a member of this class, canvas is
    // destroyed before the EngineFixture base.
    void TearDown() override { engine().shutdown(); }

    // Gives the list in drawing order as "object kind", the topmost element last. An object with
    // two listed components appears twice, as Garage does with its image and its button.
    std::vector<std::string> drawn() {
        std::vector<std::string> names;
        for (const auto& e : canvas.elements()) {
            // Whatever is neither an image nor a button is named as text.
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
    // Canvas, Menu and Garage add up to x 0 + 0 + 490 and y 0 + 80 + 170, so 490, 250. The size is
    // Garage's own.
    EXPECT_EQ(CanvasElements::canvasRect(*engine().findAnyByName("Garage")),
              (Rect{490, 250, 300, 90}));
    // Label sits at 0, 0 in Garage with the same size, so both rects coincide. The hit tests below
    // rely on that overlap.
    EXPECT_EQ(CanvasElements::canvasRect(*engine().findAnyByName("Label")),
              (Rect{490, 250, 300, 90}));
}

TEST_F(CanvasElementsTest, AnActivatedPanelJoinsOnTopAndBlocksWhatLiesBeneath) {
    GameObject* garage = engine().findAnyByName("Garage");
    // The point lies in Garage (490 to 790, 250 to 340) and in Label, which is listed later. Text
    // is passed over, so the hit goes to the object beneath it.
    EXPECT_EQ(canvas.hitTest(500, 260), garage) << "the label's text does not catch the click";
    // This point is inside the rects of Canvas and Menu, but a RectTransform alone catches
    // nothing: neither object has an image or a button.
    EXPECT_EQ(canvas.hitTest(100, 100), nullptr);
    GameObject* panel = engine().findAnyByName("Panel");
    // Panel covers x 600 to 1100 and y 200 to 500. It therefore overlaps Garage from x 600 on, and
    // the two points checked next fall on either side of that edge.
    panel->setActive(true);
    EXPECT_EQ(drawn().back(), "Panel image");
    EXPECT_EQ(canvas.hitTest(700, 300), panel) << "over the garage button's right part";
    EXPECT_EQ(canvas.hitTest(500, 260), garage) << "outside the panel";
    panel->setActive(false);
    EXPECT_EQ(canvas.hitTest(700, 300), garage);
}

TEST_F(CanvasElementsTest, DisabledAndDestroyedElementsLeave) {
    // Disabling one component removes just its own entry; the object stays active, and so do its
    // parents.
    engine().findAnyByName("Label")->getComponent<Text>()->setEnabled(false);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Garage image", "Garage button"}));
    // No frame runs between this call and the checks, so the image and the button have to leave
    // the list at once. A late removal would leave hitTest with entries of a destroyed object.
    engine().destroy(*engine().findAnyByName("Garage"));
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(canvas.hitTest(500, 260), nullptr);
}

TEST_F(CanvasElementsTest, WhatOutlivesSceneLoadsIsDrawnAboveTheScene) {
    // A panel kept across loads (an offer shown over whatever scene is running) was created
    // before the scene's own objects, yet must cover them.
    GameObject& offer = engine().createObject("Offer");
    // Offer is a root object with no Canvas above it. Its own RectTransform is what makes its
    // image part of the interface, unlike the Loose image in the scene. It covers 400 to 900 by
    // 200 to 400, which includes all of Garage.
    offer.addComponent<RectTransform>().rect = Rect{400, 200, 500, 200};
    offer.addComponent<Image>();
    engine().dontDestroyOnLoad(offer);
    enter("Menu");
    // Looked up only after the second load, because that load replaces the scene's objects and an
    // earlier pointer would refer to the old Garage. The reference to offer stays usable since it
    // was kept across the load.
    GameObject* garage = engine().findAnyByName("Garage");
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(drawn().back(), "Offer image");
    EXPECT_EQ(canvas.hitTest(500, 260), &offer) << "the garage button lies under the offer";
    offer.setActive(false);
    EXPECT_EQ(canvas.hitTest(500, 260), garage);
}

// The menu's pieces anchored as the shipped menu anchors them, laid out for windows of several
// shapes: the same function gives the drawn rect, the hit test and the scripts' rects.
class AnchoredCanvasTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Menu"});
        scene("Menu", R"({"objects": [
          {"name": "Canvas", "components": [
            {"type": "RectTransform", "rect": [0, 0, 1280, 720], "anchorX": "Stretch", "anchorY": "Stretch"}],
           "children": [
            {"name": "TopBar", "components": [
              {"type": "RectTransform", "rect": [0, 0, 1280, 80], "anchorX": "Stretch"}, {"type": "Image"}],
             "children": [
              {"name": "Coins", "components": [{"type": "RectTransform", "rect": [20, 16, 48, 48]}, {"type": "Image"}]},
              {"name": "Settings", "components": [
                {"type": "RectTransform", "rect": [1180, 10, 90, 60], "anchorX": "Right"}, {"type": "Image"}]}]},
            {"name": "Menu", "components": [
              {"type": "RectTransform", "rect": [0, 80, 1280, 640], "anchorX": "Stretch", "anchorY": "Stretch"}],
             "children": [
              {"name": "Garage", "components": [
                {"type": "RectTransform", "rect": [490, 170, 300, 90], "anchorX": "Centre", "anchorY": "Middle"},
                {"type": "Image"}, {"type": "Button"}]},
              {"name": "Side", "components": [
                {"type": "RectTransform", "rect": [1120, 20, 140, 60], "anchorX": "Right", "anchorY": "Middle"},
                {"type": "Image"}, {"type": "Button"}]}]},
            {"name": "Advert", "components": [
              {"type": "RectTransform", "rect": [240, 650, 800, 70], "anchorX": "Centre", "anchorY": "Bottom"},
              {"type": "Image"}]},
            {"name": "Dim", "active": false, "components": [
              {"type": "RectTransform", "rect": [0, 0, 1280, 720], "anchorX": "Stretch", "anchorY": "Stretch"},
              {"type": "Image"}]},
            {"name": "Plain", "components": [{"type": "RectTransform", "rect": [100, 200, 50, 50]}, {"type": "Image"}]}]}]})");
        engine().setRenderWorld(&canvas);
        enter("Menu");
    }
    void TearDown() override { engine().shutdown(); }
    // Lays the named element out for a window of w by h pixels. The result is in canvas units, so
    // it still has to be scaled before it can be compared with pixels.
    Rect rectOf(const char* name, int w, int h) {
        return CanvasElements::canvasRect(*engine().findAnyByName(name), CanvasScaler::fit(w, h));
    }
    ListeningCanvas canvas;
};

TEST_F(AnchoredCanvasTest, ElementsFollowTheirAnchorsOnWideAndTallWindows) {
    struct Case {
        const char* name;
        int w, h;
        Rect want;  ///< canvas units
    };
    // The growth is measured against each parent's designed size and passed down. In the 2560 wide
    // window Garage, centred, moves by half of 426.67, from 490 to 703.33, while Settings, on the
    // right, moves by all of it, from 1180 to 1606.67. In the tall window Menu stretches from 640
    // to 1520, so Garage in its middle moves down 440, from 250 to 690, and Advert at the bottom
    // moves 880, from 650 to 1530.
    const Case cases[] = {
        // A 16:9 window: everything where the 1280 x 720 design has it.
        {"TopBar", 1920, 1080, {0, 0, 1280, 80}},
        {"Settings", 1920, 1080, {1180, 10, 90, 60}},
        {"Garage", 1920, 1080, {490, 250, 300, 90}},
        {"Advert", 1920, 1080, {240, 650, 800, 70}},
        // 2560 x 1080: a canvas 1706.67 wide; 426.67 more across.
        {"TopBar", 2560, 1080, {0, 0, 1706.6667f, 80}},
        {"Coins", 2560, 1080, {20, 16, 48, 48}},
        {"Settings", 2560, 1080, {1606.6667f, 10, 90, 60}},
        {"Garage", 2560, 1080, {703.3333f, 250, 300, 90}},
        {"Side", 2560, 1080, {1546.6667f, 100, 140, 60}},
        {"Advert", 2560, 1080, {453.3333f, 650, 800, 70}},
        {"Dim", 2560, 1080, {0, 0, 1706.6667f, 720}},
        {"Plain", 2560, 1080, {100, 200, 50, 50}},
        // 1080 x 1350: a canvas 1600 tall; 880 more down.
        {"TopBar", 1080, 1350, {0, 0, 1280, 80}},
        {"Garage", 1080, 1350, {490, 690, 300, 90}},
        {"Side", 1080, 1350, {1120, 540, 140, 60}},
        {"Advert", 1080, 1350, {240, 1530, 800, 70}},
        {"Dim", 1080, 1350, {0, 0, 1280, 1600}},
        {"Plain", 1080, 1350, {100, 200, 50, 50}},
    };
    for (const Case& c : cases) {
        Rect got = rectOf(c.name, c.w, c.h);
        // Compared with a tolerance, since widths such as 1706.67 are thirds that a float cannot
        // hold exactly.
        EXPECT_NEAR(got.x, c.want.x, 1e-3f) << c.name << " in " << c.w << "x" << c.h;
        EXPECT_NEAR(got.y, c.want.y, 1e-3f) << c.name << " in " << c.w << "x" << c.h;
        EXPECT_NEAR(got.width, c.want.width, 1e-3f) << c.name << " in " << c.w << "x" << c.h;
        EXPECT_NEAR(got.height, c.want.height, 1e-3f) << c.name << " in " << c.w << "x" << c.h;
    }
}

TEST_F(AnchoredCanvasTest, HitTestsUseTheLayoutOfTheWindowTheyAreAskedFor) {
    // The points passed along with this fit are canvas units, not window pixels: at a scale of 1.5
    // the pixel 710 would be canvas 473, left of the button.
    CanvasScaler::Fit wide = CanvasScaler::fit(2560, 1080);
    GameObject* garage = engine().findAnyByName("Garage");
    // The garage button moved right with the centre: its designed place is empty now.
    EXPECT_EQ(canvas.hitTest(500, 260, wide), nullptr);
    // Just inside the left edge, which is now at 703.33.
    EXPECT_EQ(canvas.hitTest(710, 260, wide), garage);
    EXPECT_EQ(canvas.hitTest(500, 260), garage) << "the reference canvas";
    // An opened full-screen dim stretches over the whole wide canvas and stops every click.
    engine().findAnyByName("Dim")->setActive(true);
    // Dim comes after Menu under Canvas, so it lies over Garage once it is active.
    EXPECT_EQ(canvas.hitTest(710, 260, wide), engine().findAnyByName("Dim"));
    // Beyond the designed width of 1280 but within the canvas width of 1706.67, so the point is
    // hit only if Dim really stretched.
    EXPECT_EQ(canvas.hitTest(1700, 700, wide), engine().findAnyByName("Dim"));
}

}  // namespace
}  // namespace curbside::test
