// The quality presets: each one recognised as itself, a mix of the player's as none, and the
// machine's own preset keeping the look on a renderer that draws on the processor.
#include "platform/render/GraphicsSettings.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

TEST(GraphicsSettingsTest, PresetsAreKnownByTheirSettingsAndTheirNames) {
    for (GraphicsQuality q :
         {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High}) {
        EXPECT_EQ(GraphicsSettings::preset(q).quality(), q);
        EXPECT_EQ(GraphicsSettings::qualityFromName(GraphicsSettings::qualityName(q)), q);
    }
    GraphicsSettings mix = GraphicsSettings::preset(GraphicsQuality::High);
    mix.shadows = false;
    EXPECT_EQ(mix.quality(), std::nullopt);
    EXPECT_EQ(GraphicsSettings::qualityFromName("ultra"), std::nullopt);

    // On llvmpipe the machine keeps today's look (shadows, the whole distance, every pixel)
    // without the multisampling that costs it more than half a frame.
    GraphicsSettings cpu = GraphicsSettings::preset(GraphicsSettings::defaultFor(true));
    EXPECT_EQ(cpu, (GraphicsSettings{1, true, 0, 1}));
    EXPECT_EQ(GraphicsSettings::preset(GraphicsSettings::defaultFor(false)).samples, 4);
    GraphicsSettings low = GraphicsSettings::preset(GraphicsQuality::Low);
    EXPECT_LT(low.renderScale, 1);
    EXPECT_FALSE(low.shadows);
    EXPECT_LT(low.drawDistance, 1);
}

}  // namespace
}  // namespace curbside
