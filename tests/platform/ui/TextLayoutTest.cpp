// A label's text broken into lines as a player reads it: Latin between words, Chinese between
// characters, punctuation kept with its phrase, and the lines aligned in the label's box.
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace curbside::test {
namespace {

// Every Latin letter 10 wide, a space 5, a Chinese character or full-width mark 20.
class FixedMeasure : public TextLayout::Measure {
  public:
    float advance(char32_t c) const override {
        if (c == U' ') return 5;
        return TextLayout::breaksAround(c) ? 20 : 10;
    }
};

std::vector<std::string> linesOf(const std::string& text, float width, bool wrap = true) {
    std::vector<TextLayout::Line> lines;
    TextLayout::breakLines(text, width, wrap, FixedMeasure(), lines);
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

using Lines = std::vector<std::string>;

TEST(TextLayoutTest, LinesBreakBetweenWordsOrCharactersWhereTheyWouldOverflow) {
    struct Case {
        const char* text;
        float width;
        Lines want;
    };
    const Case cases[] = {
        {"Drive!", 200, {"Drive!"}},
        {"Free ride now", 100, {"Free ride", "now"}},  // 40 + 5 + 40 fits, + " now" not
        {"Free ride now", 85, {"Free ride", "now"}},   // exactly full
        {"Free ride now", 84, {"Free", "ride now"}},
        {"Free   ride", 60, {"Free", "ride"}},  // the spaces go with the break
        {"Unlimited", 50, {"Unlim", "ited"}},   // longer than a line: per character
        {"观看视频解锁这辆车", 100, {"观看视频解", "锁这辆车"}},
        {"观看视频，免费试驾", 100, {"观看视频，", "免费试驾"}},     // exactly full
        {"观看视频，免费试驾", 90, {"观看视", "频，免费", "试驾"}},  // "，" stays with "频"
        {"（免费）试驾", 60, {"（免", "费）试", "驾"}},              // "（" with what follows
        {"4号豪华跑车", 60, {"4号豪", "华跑车"}},                    // Latin then Chinese
        {"Ad 广告", 40, {"Ad", "广告"}},
        {"line one\nline two", 1000, {"line one", "line two"}},
        {"a\n\nb", 1000, {"a", "", "b"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.text, c.width), c.want) << c.text << " in " << c.width;
}

TEST(TextLayoutTest, WithoutWrappingOnlyLineBreaksStartLines) {
    EXPECT_EQ(linesOf("Free ride now", 30, false), (Lines{"Free ride now"}));
    EXPECT_EQ(linesOf("设置\n操作方式", 10, false), (Lines{"设置", "操作方式"}));
    EXPECT_EQ(linesOf("Free ride now", 0), (Lines{"Free ride now"})) << "no width: no limit";
}

TEST(TextLayoutTest, LineWidthsLeaveOutTheSpaceTheyBrokeAt) {
    std::vector<TextLayout::Line> lines;
    TextLayout::breakLines("Free ride now", 100, true, FixedMeasure(), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 85);
    EXPECT_FLOAT_EQ(lines[1].width, 30);
}

TEST(TextLayoutTest, LinesAndTheirBlockAlignInTheBox) {
    // A 30-wide line in a box from 100, 200 wide; two 20-high lines in a box from 50, 100 tall.
    EXPECT_FLOAT_EQ(TextLayout::lineLeft(30, TextAlignX::Left, 100, 200), 100);
    EXPECT_FLOAT_EQ(TextLayout::lineLeft(30, TextAlignX::Centre, 100, 200), 185);
    EXPECT_FLOAT_EQ(TextLayout::lineLeft(30, TextAlignX::Right, 100, 200), 270);
    EXPECT_FLOAT_EQ(TextLayout::blockTop(2, 20, TextAlignY::Top, 50, 100), 50);
    EXPECT_FLOAT_EQ(TextLayout::blockTop(2, 20, TextAlignY::Middle, 50, 100), 80);
    EXPECT_FLOAT_EQ(TextLayout::blockTop(2, 20, TextAlignY::Bottom, 50, 100), 110);
}

TEST(TextLayoutTest, BadBytesDecodeAsTheReplacementCharacter) {
    const std::string text = "a\xff\xe4\xbd\xa0\xe4";  // a, a stray byte, 你, a cut-off start
    std::vector<char32_t> got;
    for (std::size_t at = 0; at < text.size();)
        got.push_back(TextLayout::decode(text, at));
    EXPECT_EQ(got, (std::vector<char32_t>{U'a', 0xFFFD, U'你', 0xFFFD}));
}

}  // namespace
}  // namespace curbside::test
