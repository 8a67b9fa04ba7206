// The golden tests' comparison: which changes of a frame count as the same picture for a
// player and which fail, on small made-up pictures.

#include <gtest/gtest.h>

#include "golden/PictureCompare.h"

namespace curbside::golden {
namespace {

/// A 200 x 100 "menu": a dark background with a green button at 60, 30 (80 x 40).
Picture menu(int buttonX = 60) {
    Picture p(200, 100, 30, 34, 44);
    for (int y = 30; y < 70; ++y)
        for (int x = buttonX; x < buttonX + 80; ++x) {
            std::uint8_t* px = p.at(x, y);
            px[0] = 52;
            px[1] = 168;
            px[2] = 72;
        }
    return p;
}

TEST(PictureCompareTest, TheSamePicturePasses) {
    PictureCompare::Result r = PictureCompare::compare(menu(), menu(), {});
    EXPECT_TRUE(r.passes);
    EXPECT_EQ(r.differentPixels, 0);
    EXPECT_EQ(r.maxDifference, 0);
    EXPECT_EQ(r.meanDifference, 0);
}

TEST(PictureCompareTest, ChangesOfAFrameAgainstTheLimits) {
    struct Case {
        const char* what;
        int pixelsChanged;  ///< the first N pixels of the top row
        int by;             ///< added to their red channel
        bool passes;
    };
    // 20,000 pixels: the 0.1% limit is 20 pixels, a difference above 16 levels.
    const Case cases[] = {
        {"shades off by the threshold count as the same", 1000, 16, true},
        {"a few edge pixels past the threshold", 20, 120, true},
        {"one pixel more than the limit", 21, 120, false},
        {"a small patch recoloured", 400, 200, false},
    };
    for (const Case& c : cases) {
        Picture actual = menu();
        for (int i = 0; i < c.pixelsChanged; ++i)
            actual.at(i % 200, i / 200)[0] = std::uint8_t(30 + c.by);
        PictureCompare::Result r = PictureCompare::compare(actual, menu(), {});
        EXPECT_EQ(r.passes, c.passes) << c.what << ": " << r.describe({});
    }
}

TEST(PictureCompareTest, AMovedButtonFailsAndIsFramed) {
    PictureCompare::Result r = PictureCompare::compare(menu(64), menu(), {});
    EXPECT_FALSE(r.passes);
    // Its left and right edges, four pixels wide and 40 high each.
    EXPECT_EQ(r.differentPixels, 2 * 4 * 40);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 144);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.bottom, 70);
    EXPECT_NE(r.describe({}).find("x 60 to 143, y 30 to 69"), std::string::npos) << r.describe({});
}

TEST(PictureCompareTest, ATintOverTheWholeFrameFailsOnTheMean) {
    Picture actual = menu();
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4)
        actual.rgba[i + 2] = std::uint8_t(actual.rgba[i + 2] + 3);  // bluer by 3 levels
    PictureCompare::Result r = PictureCompare::compare(actual, menu(), {});
    EXPECT_EQ(r.differentPixels, 0);
    EXPECT_NEAR(r.meanDifference, 1.0, 1e-9);
    EXPECT_FALSE(r.passes);
}

TEST(PictureCompareTest, AlphaIsNotSeen) {
    Picture actual = menu();
    for (std::size_t i = 3; i < actual.rgba.size(); i += 4)
        actual.rgba[i] = 0;
    EXPECT_TRUE(PictureCompare::compare(actual, menu(), {}).passes);
}

TEST(PictureCompareTest, PicturesOfDifferentSizesFail) {
    PictureCompare::Result r = PictureCompare::compare(Picture(100, 50, 0, 0, 0), menu(), {});
    EXPECT_FALSE(r.sameSize);
    EXPECT_FALSE(r.passes);
    EXPECT_EQ(r.describe({}), "the pictures differ in size");
    EXPECT_FALSE(PictureCompare::compare(Picture{}, Picture{}, {}).passes);
}

TEST(PictureCompareTest, TheDifferencePictureMarksWhatDiffers) {
    Picture actual = menu();
    actual.at(5, 5)[0] = 250;  // far past the threshold
    actual.at(7, 5)[1] = 40;   // 6 levels: below it
    Picture diff = PictureCompare::differencePicture(actual, menu(), {});
    ASSERT_EQ(diff.width, 200);
    ASSERT_EQ(diff.height, 100);
    const std::uint8_t* marked = diff.at(5, 5);
    EXPECT_GE(marked[0], 128);
    EXPECT_EQ(marked[1], 0);
    EXPECT_EQ(marked[2], 0);
    const std::uint8_t* faint = diff.at(7, 5);
    EXPECT_GT(faint[2], faint[0]);
    // Elsewhere the golden picture faded to grey.
    const std::uint8_t* plain = diff.at(100, 50);
    EXPECT_EQ(plain[0], plain[1]);
    EXPECT_EQ(plain[1], plain[2]);
    EXPECT_LT(plain[0], 52);
}

}  // namespace
}  // namespace curbside::golden
