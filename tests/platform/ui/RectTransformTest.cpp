// One element placed in its parent by its rect and anchors, when the parent is as designed
// and when it is wider, taller or moved.
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace curbside::test {
namespace {

TEST(RectTransformTest, AnchorsKeepTheirEdgeCentreOrBothEdges) {
    // A 200 x 100 element at 40, 30 in a parent designed at 1000 x 600.
    struct Case {
        AnchorX x;
        AnchorY y;
        Rect parent;
        Rect want;
    };
    const Case cases[] = {
        // As designed, every anchor gives the plain rect (moved with the parent).
        {AnchorX::Left, AnchorY::Top, {0, 0, 1000, 600}, {40, 30, 200, 100}},
        {AnchorX::Centre, AnchorY::Middle, {0, 0, 1000, 600}, {40, 30, 200, 100}},
        {AnchorX::Right, AnchorY::Bottom, {0, 0, 1000, 600}, {40, 30, 200, 100}},
        {AnchorX::Stretch, AnchorY::Stretch, {0, 0, 1000, 600}, {40, 30, 200, 100}},
        {AnchorX::Left, AnchorY::Top, {5, 7, 1000, 600}, {45, 37, 200, 100}},
        // 400 wider and 200 taller.
        {AnchorX::Left, AnchorY::Top, {0, 0, 1400, 800}, {40, 30, 200, 100}},
        {AnchorX::Centre, AnchorY::Middle, {0, 0, 1400, 800}, {240, 130, 200, 100}},
        {AnchorX::Right, AnchorY::Bottom, {0, 0, 1400, 800}, {440, 230, 200, 100}},
        {AnchorX::Stretch, AnchorY::Top, {0, 0, 1400, 800}, {40, 30, 600, 100}},
        {AnchorX::Left, AnchorY::Stretch, {0, 0, 1400, 800}, {40, 30, 200, 300}},
        // Narrower than designed: the stretched size stops at nothing.
        {AnchorX::Stretch, AnchorY::Stretch, {0, 0, 700, 500}, {40, 30, 0, 0}},
        {AnchorX::Right, AnchorY::Middle, {100, 50, 900, 600}, {40, 80, 200, 100}},
    };
    for (const Case& c : cases) {
        RectTransform t;
        t.rect = {40, 30, 200, 100};
        t.anchorX = c.x;
        t.anchorY = c.y;
        EXPECT_EQ(t.place(1000, 600, c.parent), c.want)
            << "anchors " << int(c.x) << "," << int(c.y) << " in " << c.parent.x << ","
            << c.parent.y << " " << c.parent.width << "x" << c.parent.height;
    }
}

}  // namespace
}  // namespace curbside::test
