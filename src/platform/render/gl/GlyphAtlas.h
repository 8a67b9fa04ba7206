#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/GlDevice.h"

namespace curbside {

/// Text for the interface: glyphs of one font (Chinese and Latin: WenQuanYi Micro Hei) made by
/// FreeType at the pixel size they are drawn at (a 24-unit label in a 1920 x 1080 window is
/// made at 36 pixels, not scaled up from 24), the first time they are asked for, and kept in
/// one texture of the device. A frame whose text was seen before makes nothing new. The menu
/// and a driving scene at one window size take about a tenth of the texture; when window
/// sizes come and go until it is full, the next frame starts it afresh (beginFrame).
class GlyphAtlas {
  public:
    static constexpr int kSize = 2048;  ///< texture width and height in pixels

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< in the texture, 0 to 1
        int width = 0, height = 0;             ///< pixels
        int left = 0, top = 0;                 ///< from the pen to the bitmap's top left
        float advance = 0;                     ///< pixels to the next pen position
    };
    struct Metrics {
        float ascender = 0, lineHeight = 0;  ///< pixels
    };

    GlyphAtlas(GlDevice& device, std::string fontFile);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// False (with the reason) when the font could not be opened; text is then not drawn.
    bool ready() const { return face_ != nullptr; }
    const std::string& error() const { return error_; }

    /// Before a frame's first glyph: empties the texture's glyphs if one found no room in the
    /// last frame (it was not drawn then), so that they are made again as they are asked for.
    void beginFrame();

    const Glyph& glyph(char32_t codePoint, int pixelSize);
    Metrics metrics(int pixelSize);
    TextureHandle texture() const { return texture_; }

  private:
    void setSize(int pixelSize);

    GlDevice& device_;
    std::string error_;
    void* library_ = nullptr;  ///< FT_Library
    void* face_ = nullptr;     ///< FT_Face
    int currentSize_ = 0;
    TextureHandle texture_ = GlDevice::kNoTexture;
    // Shelf packing: rows of glyphs left to right, a new row below when one is full.
    // Columns 0 to 3 hold the white block.
    static constexpr int kFirstColumn = 5;
    int penX_ = kFirstColumn, penY_ = 1, rowHeight_ = 0;
    bool full_ = false;
    Glyph unplaced_;  ///< what a glyph without room reads as: its advance, nothing to draw
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
};

}  // namespace curbside
