#pragma once

#include <optional>
#include <string_view>

namespace curbside {

/// The quality presets of the 3D scene, fastest first.
enum class GraphicsQuality : int { Low, Medium, High };

/// How the 3D scene is drawn: what the player's quality choice sets and the renderer is handed
/// (SceneRenderer::setGraphics). The interface is drawn the same at every quality.
struct GraphicsSettings {
    /// The 3D scene's resolution against the window's, 0.25 to 1 (1: every pixel). The
    /// renderer keeps it; it draws at full resolution until its scaled pass is in.
    float renderScale = 1;
    bool shadows = true;  ///< the sun's shadow map
    /// Samples per pixel of the scene's multisampling: 0 (none), 2, 4 or 8.
    int samples = 4;
    /// How far the scene is drawn, as a part of each camera's own far clip, 0.25 to 1; the haze
    /// thickens with it, so that the scene still fades into the sky where it ends.
    float drawDistance = 1;

    bool operator==(const GraphicsSettings&) const = default;

    /// A preset's settings: High draws everything with 4 samples a pixel; Medium the same
    /// without multisampling, so that it keeps the look at a fraction of the cost on a
    /// renderer that draws on the processor; Low draws 3/4 of the resolution, no shadows and
    /// 60% of the distance.
    static GraphicsSettings preset(GraphicsQuality quality);
    /// The preset these settings are, if any (a player's own mix is none).
    std::optional<GraphicsQuality> quality() const;
    /// The preset a machine starts with: High on a graphics card, Medium on a renderer that
    /// draws on the processor (Mesa's llvmpipe), the fastest that keeps the look.
    static GraphicsQuality defaultFor(bool drawsOnCpu);

    /// "low", "medium", "high".
    static std::string_view qualityName(GraphicsQuality quality);
    static std::optional<GraphicsQuality> qualityFromName(std::string_view name);
};

}  // namespace curbside
