#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextLayout.h"

namespace curbside {

/// A text label of the interface, drawn in its RectTransform's rectangle: its lines aligned
/// left, centred or right and the block of them at the top, middle or bottom (centred both
/// ways unless told), broken where a line would grow past the rectangle's width
/// (TextLayout: between words, between Chinese characters) and at every line break. Lines
/// that do not fit the height still show, past the rectangle.
class Text : public Component {
  public:
    static void bind(Registry& registry);

    std::string text;              ///< what the label shows (UTF-8)
    Color color = Color::white();  ///< 0 to 1 per channel
    int fontSize = 24;             ///< canvas units: 24 is 36 pixels in a 1920 x 1080 window
    TextAlignX alignX = TextAlignX::Centre;
    TextAlignY alignY = TextAlignY::Middle;
    bool wrap = true;  ///< false: one line per line break, however long

    /// Join and leave the renderer's interface list (CanvasTracking).
    void onEnable() override;
    void onDisable() override;
};

}  // namespace curbside
