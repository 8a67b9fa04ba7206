// The canvas meets the window: scaled so that the 1280 x 720 reference fits, grown along the
// window's longer direction instead of bars.
#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

namespace curbside::test {
namespace {

TEST(CanvasScalerTest, TheReferenceFitsAndTheCanvasGrowsAlongTheLongerSide) {
    struct Case {
        int w, h;
        float scale, width, height;
    };
    const Case cases[] = {
        {1280, 720, 1, 1280, 720},
        {1920, 1080, 1.5f, 1280, 720},
        {2560, 1080, 1.5f, 1706.6667f, 720},  // wide: more canvas left and right
        {1080, 1350, 0.84375f, 1280, 1600},   // tall: more canvas above and below
        {640, 720, 0.5f, 1280, 1440},
        {1280, 1024, 1, 1280, 1024},
        {0, 720, 1, 1280, 720},  // no area: the reference, never a division by zero
    };
    for (const Case& c : cases) {
        CanvasScaler::Fit f = CanvasScaler::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.width, c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(CanvasScalerTest, TheCanvasCoversTheWholeWindowFromItsTopLeft) {
    CanvasScaler::Fit f = CanvasScaler::fit(2560, 1080);
    Vec3 far = f.toWindow(f.width, f.height);
    EXPECT_FLOAT_EQ(far.x, 2560);
    EXPECT_FLOAT_EQ(far.y, 1080);
    Vec3 back = f.toCanvas(1200, 300);
    EXPECT_FLOAT_EQ(back.x, 800);
    EXPECT_FLOAT_EQ(back.y, 200);
    EXPECT_EQ(f.toWindow(Rect{10, 20, 100, 40}), (Rect{15, 30, 150, 60}));
}

}  // namespace
}  // namespace curbside::test
