/*
 * Turns characters into places in one shared texture. The constructor opens the font and creates
 * the texture; glyph() looks a character up by code and pixel size, and on a miss has FreeType
 * draw it, uploads the pixels at the pen and records where they went. A glyph that gets no place
 * raises a flag, and the next beginFrame() empties the table and restarts the pen, so that call
 * belongs before a frame's first lookup.
 */
#include "platform/render/gl/GlyphAtlas.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace curbside {

namespace {
FT_Face asFace(void* f) {
    return static_cast<FT_Face>(f);
}
// Size in the high 32 bits, character in the low: the same letter at 16 and at 36 pixels gets two
// entries.
std::uint64_t key(char32_t c, int size) {
    return (std::uint64_t(unsigned(size)) << 32) | std::uint64_t(c);
}
}  // namespace

GlyphAtlas::GlyphAtlas(GlDevice& device, std::string fontFile) : device_(device) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        error_ = "FreeType did not start";
        return;
    }
    // Stored before the font is opened, so that the destructor frees the library even when the
    // font fails.
    library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face)) {
        error_ = "cannot open the font " + fontFile;
        return;
    }
    face_ = face;
    texture_ = device_.createAlphaTexture(kSize, kSize);
    // A white block at the top left: solid interface quads sample it, so that they and the
    // text share one batch.
    const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                    255, 255, 255, 255, 255, 255, 255, 255};
    device_.updateAlphaTexture(texture_, 0, 0, 4, 4, white, 4);
}

GlyphAtlas::~GlyphAtlas() {
    // The face goes first: closing the library would destroy it too.
    if (face_) FT_Done_Face(asFace(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void GlyphAtlas::setSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    FT_Set_Pixel_Sizes(asFace(face_), 0, FT_UInt(pixelSize));
    currentSize_ = pixelSize;
}

GlyphAtlas::Metrics GlyphAtlas::metrics(int pixelSize) {
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    Metrics m;
    if (face_) {
        setSize(pixelSize);
        const FT_Size_Metrics& s = asFace(face_)->size->metrics;
        // FreeType counts in 64ths of a pixel: 2304 reads as 36.
        m.ascender = float(s.ascender) / 64.0f;
        m.lineHeight = float(s.height) / 64.0f;
    }
    return metrics_[pixelSize] = m;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codePoint, int pixelSize) {
    auto k = key(codePoint, pixelSize);
    if (auto it = glyphs_.find(k); it != glyphs_.end()) return it->second;
    Glyph g;
    if (face_) {
        setSize(pixelSize);
        FT_Face face = asFace(face_);
        if (FT_Load_Char(face, FT_ULong(codePoint), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            const FT_Bitmap& b = face->glyph->bitmap;
            g.width = int(b.width);
            g.height = int(b.rows);
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            g.advance = float(face->glyph->advance.x) / 64.0f;
            // One spare pixel parts neighbours: at column 2018 a glyph 30 wide needs 2049, so it
            // starts a new row.
            if (penX_ + g.width + 1 > kSize) {
                penX_ = kFirstColumn;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            if (g.width > 0 && g.height > 0 && penY_ + g.height + 1 <= kSize) {
                device_.updateAlphaTexture(texture_, penX_, penY_, g.width, g.height, b.buffer,
                                           b.pitch);
                g.u0 = float(penX_) / kSize;
                g.v0 = float(penY_) / kSize;
                g.u1 = float(penX_ + g.width) / kSize;
                g.v1 = float(penY_ + g.height) / kSize;
                penX_ += g.width + 1;
                rowHeight_ = std::max(rowHeight_, g.height);
            } else {
                // Full: the glyph takes its space but is not seen, and is not kept, so that
                // it is made once the next frame has started the texture afresh.
                full_ = true;
                unplaced_ = g;
                unplaced_.width = unplaced_.height = 0;
                return unplaced_;
            }
        }
    }
    // A character FreeType fails to load is kept too, with zero size and advance, so it is not
    // tried again.
    return glyphs_[k] = g;
}

void GlyphAtlas::beginFrame() {
    if (!full_) return;
    // References glyph() returned from the table end here.
    glyphs_.clear();
    penX_ = kFirstColumn;
    penY_ = 1;
    rowHeight_ = 0;
    full_ = false;
}

}  // namespace curbside
