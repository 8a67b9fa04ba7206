#include "platform/ui/TextLayout.h"

#include <string_view>

namespace curbside {

namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;  // the ideographic space too
}

// Whether `c` is one of the code points of `set`.
bool oneOf(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Punctuation that closes a phrase, which never starts a line, and that opens one, which never
// ends a line.
constexpr std::u32string_view kClosing = U"，。！？、；：）」』》】…～,.!?;:)%";
constexpr std::u32string_view kOpening = U"（「『《【(";

}  // namespace

bool TextLayout::breaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)     // radicals, punctuation, kana, ideographs
           || (c >= 0xF900 && c <= 0xFAFF)  // compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF)  // full-width forms
           || (c >= 0x20000 && c <= 0x3FFFF);
}

void TextLayout::breakLines(std::string_view s, float maxWidth, bool wrap, const Measure& measure,
                            std::vector<Line>& lines) {
    lines.clear();
    wrap = wrap && maxWidth > 0;
    Line line;
    // The last place on this line where it may break: the line would end at `breakEnd` (its
    // width then `breakWidth`) and the next begin at `breakNext` (`nextWidth` into this one).
    bool canBreak = false;
    std::size_t breakEnd = 0, breakNext = 0;
    float breakWidth = 0, nextWidth = 0;
    bool ink = false;  // the line holds something besides spaces
    char32_t previous = 0;
    for (std::size_t at = 0; at < s.size();) {
        std::size_t here = at;
        char32_t c = decode(s, at);
        if (c == U'\n') {
            line.end = here;
            lines.push_back(line);
            line = {at, at, 0};
            canBreak = ink = false;
            previous = 0;
            continue;
        }
        float w = measure.advance(c);
        if (isSpace(c)) {
            if (ink) {
                if (!isSpace(previous)) {
                    breakEnd = here;
                    breakWidth = line.width;
                }
                breakNext = at;
                nextWidth = line.width + w;
                canBreak = true;
            }
            line.width += w;
            previous = c;
            continue;
        }
        if (ink && !isSpace(previous) && !oneOf(c, kClosing) && !oneOf(previous, kOpening) &&
            (breaksAround(c) || breaksAround(previous))) {
            breakEnd = breakNext = here;
            breakWidth = nextWidth = line.width;
            canBreak = true;
        }
        if (wrap && ink && line.width + w > maxWidth) {
            if (canBreak) {
                line.end = breakEnd;
                float rest = line.width - nextWidth;
                line.width = breakWidth;
                lines.push_back(line);
                line = {breakNext, breakNext, rest};
            }
            // Still too wide (one long word): it breaks before this character.
            if (line.width + w > maxWidth && here > line.begin) {
                line.end = here;
                lines.push_back(line);
                line = {here, here, 0};
            }
            canBreak = false;
        }
        line.width += w;
        ink = true;
        previous = c;
    }
    line.end = s.size();
    lines.push_back(line);
}

float TextLayout::lineLeft(float width, TextAlignX align, float x, float boxWidth) {
    switch (align) {
        case TextAlignX::Centre:
            return x + (boxWidth - width) * 0.5f;
        case TextAlignX::Right:
            return x + boxWidth - width;
        default:
            return x;
    }
}

float TextLayout::blockTop(std::size_t lineCount, float lineHeight, TextAlignY align, float y,
                           float boxHeight) {
    float height = lineHeight * float(lineCount);
    switch (align) {
        case TextAlignY::Middle:
            return y + (boxHeight - height) * 0.5f;
        case TextAlignY::Bottom:
            return y + boxHeight - height;
        default:
            return y;
    }
}

char32_t TextLayout::decode(std::string_view s, std::size_t& at) {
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
