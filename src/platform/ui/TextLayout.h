#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace curbside {

/// Where a label's lines sit in its rectangle, left to right.
enum class TextAlignX : std::uint8_t { Left, Centre, Right };
/// Where the block of lines sits, top to bottom.
enum class TextAlignY : std::uint8_t { Top, Middle, Bottom };

/// A label's text broken into lines and placed in its rectangle: explicit line breaks always
/// start a new line; with wrapping on, a line that would grow past the width breaks after its
/// last space (Latin words stay whole, the space is dropped) or between two Chinese or
/// Japanese characters (which need no spaces; closing punctuation such as "，" or "。" stays
/// on the line of the character before it, an opening bracket on the line of the one after).
/// A word longer than the whole width breaks between characters. Units are whatever the
/// measure gives: pixels when drawing. Reuses the caller's line list, so a label drawn every
/// frame allocates nothing once warmed up.
class TextLayout {
  public:
    /// How wide a character is at the label's size.
    class Measure {
      public:
        virtual ~Measure() = default;
        virtual float advance(char32_t codePoint) const = 0;
    };

    struct Line {
        std::size_t begin = 0, end = 0;  ///< bytes of the text, end excluded
        float width = 0;                 ///< without the space it broke at
    };

    /// `text`'s lines into `lines` (cleared first). `maxWidth` <= 0 or `wrap` false: only the
    /// explicit breaks. An empty text has one empty line.
    static void breakLines(std::string_view text, float maxWidth, bool wrap, const Measure& measure,
                           std::vector<Line>& lines);

    /// The left end of a line `width` long in a rectangle from `x`, `boxWidth` wide.
    static float lineLeft(float width, TextAlignX align, float x, float boxWidth);
    /// The top of a block of `lineCount` lines in a rectangle from `y`, `boxHeight` tall.
    static float blockTop(std::size_t lineCount, float lineHeight, TextAlignY align, float y,
                          float boxHeight);

    /// The next code point of UTF-8 `text` from `at` (advanced past it); U+FFFD for a bad byte.
    static char32_t decode(std::string_view text, std::size_t& at);
    /// Whether a line may break before and after the character without a space: the Chinese
    /// and Japanese scripts and their full-width punctuation.
    static bool breaksAround(char32_t codePoint);
};

}  // namespace curbside
