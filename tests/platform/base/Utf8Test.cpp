/*
 * Checks a UTF-8 validator that returns the offset of the first bad sequence, or npos when the
 * whole text is valid.
 */
#include <gtest/gtest.h>

#include "platform/base/Utf8.h"

namespace curbside {
namespace {

TEST(Utf8Test, FindsTheFirstMalformedByte) {
    constexpr auto ok = std::string_view::npos;
    struct Case {
        const char* what;
        std::string text;
        // The offset is where the bad sequence starts, not the byte that gives it away: in the
        // truncated case the valid character fills bytes 0 to 2, so the answer is 3.
        std::size_t bad;
    };
    const Case cases[] = {
        {"empty", "", ok},
        {"ASCII and Chinese", "play=开始=Play\r\n", ok},
        {"four-byte character", "\xF0\x9F\x9A\x97", ok},
        {"highest code point", "\xF4\x8F\xBF\xBF", ok},
        {"stray continuation byte", "ab\x80", 2},
        {"overlong two-byte form", "\xC0\xAF", 0},
        {"overlong three-byte form", "x\xE0\x80\xAF", 1},
        {"surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"truncated at the end", "开\xE5\xA7", 3},
        {"UTF-16 byte-order mark", "\xFF\xFEp\0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(firstInvalidUtf8(c.text), c.bad) << c.what;
}

}  // namespace
}  // namespace curbside
