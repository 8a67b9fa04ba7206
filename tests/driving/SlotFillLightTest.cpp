// The parking slot's light: the blue fill turns green while the car stands in all four
// checkpoints of the slot.
#include "driving/SlotFillLight.h"

#include <vector>

#include "driving/GameController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class SlotFillLightTest : public EngineFixture {
  protected:
    void SetUp() override { buildList({"Scene"}); }
};

TEST_F(SlotFillLightTest, ASlotsFillLightsWhileTheCarStandsInAllFourCheckpoints) {
    scene("Scene", R"({"objects": [{"name": "Slot",
        "components": [{"type": "SlotFillLight", "fill": "Slot/Fill", "parkedColor": [0, 1, 0, 0.5]}],
        "children": [{"name": "Fill", "components": [{"type": "MeshRenderer"}]}]}]})");
    enter("Scene");
    MeshRenderer* fill = engine().find("Fill")->getComponent<MeshRenderer>();
    fill->material().setColor(Color{0.2f, 0.5f, 0.9f, 0.35f});  // the slot's own blue
    // Entering the scene already ran `start`, before the blue was set. Calling it again lets the
    // light take that blue as the colour to return to.
    engine().find("Slot")->getComponent<SlotFillLight>()->start();
    struct Case {
        std::vector<int> flags;
        bool lit;
    };
    // The case after the lit one checks that the light goes out again when one flag drops. The
    // empty list has no zero in it, yet it must not count as all four.
    for (const Case& c : {Case{{0, 0, 0, 0}, false}, Case{{1, 1, 1, 0}, false},
                          Case{{1, 1, 1, 1}, true}, Case{{1, 0, 1, 1}, false}, Case{{}, false}}) {
        GameController::hepsineGirdi = c.flags;
        frames(1);
        EXPECT_EQ(fill->currentMaterial()->color(),
                  c.lit ? (Color{0, 1, 0, 0.5f}) : (Color{0.2f, 0.5f, 0.9f, 0.35f}))
            << c.flags.size() << " flags";
    }
    // The flags are static, so they are put back to four zeros for whichever test runs next.
    GameController::hepsineGirdi.assign(4, 0);
}

}  // namespace
}  // namespace curbside::test
