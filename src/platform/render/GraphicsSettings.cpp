/*
 * Maps between quality levels, names and settings by scanning one constant table, so both
 * directions agree. An unmatched level gives default settings or an empty name; unmatched settings
 * or names give nullopt.
 */
#include "platform/render/GraphicsSettings.h"

namespace curbside {

namespace {

struct Preset {
    GraphicsQuality quality;
    std::string_view name;
    GraphicsSettings settings;
};
// Settings are positional: renderScale, shadows, samples, drawDistance.
constexpr Preset kPresets[] = {
    {GraphicsQuality::Low, "low", {0.75f, false, 0, 0.6f}},
    {GraphicsQuality::Medium, "medium", {1, true, 0, 1}},
    {GraphicsQuality::High, "high", {1, true, 4, 1}},
};

}  // namespace

GraphicsSettings GraphicsSettings::preset(GraphicsQuality quality) {
    for (const Preset& p : kPresets)
        if (p.quality == quality) return p.settings;
    return {};
}

std::optional<GraphicsQuality> GraphicsSettings::quality() const {
    // All four fields must match exactly: High with 2 samples instead of 4 equals no row.
    for (const Preset& p : kPresets)
        if (p.settings == *this) return p.quality;
    return std::nullopt;
}

GraphicsQuality GraphicsSettings::defaultFor(bool drawsOnCpu) {
    return drawsOnCpu ? GraphicsQuality::Medium : GraphicsQuality::High;
}

std::string_view GraphicsSettings::qualityName(GraphicsQuality quality) {
    for (const Preset& p : kPresets)
        if (p.quality == quality) return p.name;
    return "";
}

std::optional<GraphicsQuality> GraphicsSettings::qualityFromName(std::string_view name) {
    for (const Preset& p : kPresets)
        if (p.name == name) return p.quality;
    return std::nullopt;
}

}  // namespace curbside
