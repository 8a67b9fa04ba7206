#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/GlDevice.h"
#include "platform/render/gl/GlyphAtlas.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/TextLayout.h"

namespace curbside {

class Button;
class Sprite;
class GameObject;
class Gui;

/// Draws the interface over the 3D view: the canvas elements in hierarchy order (images,
/// buttons' tints, texts, picture cards), then the immediate-mode labels. Keeps the pictures
/// and glyphs it has made on the device.
class InterfaceRenderer {
  public:
    /// `fontFile` is the interface's font.
    InterfaceRenderer(GlDevice& device, std::string fontFile);
    ~InterfaceRenderer();
    InterfaceRenderer(const InterfaceRenderer&) = delete;
    InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

    /// Opens the font (after the device's init); false with the reason if not.
    bool init(std::string& error);

    /// Where the pointer is and which button it holds down, for the buttons' tints (compared,
    /// never read: either may have gone).
    void setPointerState(const Button* hovered, const Button* pressed) {
        hovered_ = hovered;
        pressed_ = pressed;
    }

    /// The interface into the current framebuffer of that size in pixels, inside the device's
    /// interface pass. Every element whose rectangle lies at least partly inside the window is
    /// appended to `drawn`.
    void draw(CanvasElements& canvas, const Gui& gui, int width, int height,
              std::vector<const GameObject*>& drawn);

    /// Over the finished frame, in window pixels (what covers the game: the host's screens):
    /// solid rectangles and one-line texts centred in a rectangle queue in call order,
    /// `flushOverlay` draws them (inside the device's interface pass). `textWidth` is one
    /// line's width in pixels at that size.
    void overlayRect(float x, float y, float w, float h, Color c);
    void overlayText(std::string_view s, float x, float y, float w, float h, int pixelSize,
                     Color c);
    float textWidth(std::string_view s, int pixelSize);
    /// A picture over the frame (nine-slice when it has a border, its corners at their drawn
    /// size times `scale`), tinted: what was queued before it is drawn first, then the picture,
    /// at once (inside the device's interface pass). A picture that cannot be read is a solid
    /// rectangle of the tint.
    void overlayPicture(const Sprite& sprite, float x, float y, float w, float h, float scale,
                        Color c);
    void flushOverlay() { flush(); }

  private:
    struct PictureTexture {
        TextureHandle texture = GlDevice::kNoTexture;  ///< none: a JSON card
    };
    /// The sprite's picture on the graphics card, put there from its decoded pixels the first
    /// time it is drawn; none for a card.
    const PictureTexture& pictureFor(const Sprite& sprite);

    /// A solid (white-texel) or glyph quad into the interface batch.
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color c);
    void flush();
    /// Turns the batch's vertices from `first` on by `degrees` clockwise about the centre of
    /// the window rect `box` (an image drawn turned).
    void turn(std::size_t first, const Rect& box, float degrees);
    /// A nine-slice picture into the batch over the window rect x0, y0 to x1, y1: corners at
    /// their drawn size (the border in canvas units times `scale`), edges and middle stretched.
    void nineSlice(const Sprite& sprite, float x0, float y0, float x1, float y1, float scale,
                   Color c);
    /// How a text is set in its rectangle.
    struct TextStyle {
        int pixelSize = 16;  ///< the glyphs are made at this size, so they are drawn 1:1
        Color color;
        TextAlignX alignX = TextAlignX::Left;
        TextAlignY alignY = TextAlignY::Top;
        bool wrap = false;
        float wrapWidth = 0;  ///< pixels a line may take; 0: the rectangle's width
    };
    /// UTF-8 text in the rectangle (window pixels), broken into lines and aligned (TextLayout);
    /// every glyph on whole pixels.
    void text(std::string_view text, const Rect& box, const TextStyle& style);

    GlDevice& device_;
    std::string fontFile_;
    std::unique_ptr<GlyphAtlas> glyphs_;
    std::unordered_map<std::string, PictureTexture> pictures_;
    std::vector<GlDevice::UiVertex> batch_;
    std::vector<TextLayout::Line> lines_;  ///< reused by every text
    const Button* hovered_ = nullptr;
    const Button* pressed_ = nullptr;
};

}  // namespace curbside
