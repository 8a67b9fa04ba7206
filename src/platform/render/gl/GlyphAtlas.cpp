#include "platform/render/gl/GlyphAtlas.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace curbside {

namespace {
FT_Face asFace(void* f) {
    return static_cast<FT_Face>(f);
}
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
                g.width = g.height = 0;  // full: the glyph takes its space but is not seen
            }
        }
    }
    return glyphs_[k] = g;
}

char32_t GlyphAtlas::decode(std::string_view s, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(at);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + std::size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++at;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char n = byte(at + std::size_t(i));
        if ((n & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    at += std::size_t(extra) + 1;
    return cp;
}

}  // namespace curbside
