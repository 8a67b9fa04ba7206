/*
 * Checks how a line of automation script is split into words and how a word is then read as a
 * value. A token carries its text and a quoted flag, and that flag decides much of what follows:
 * whether a '#' starts a comment, and whether 12 is a number or text. The splitting tests go
 * through words(), which puts the quotes back so that both kinds of word can be told apart in one
 * string. The later tests hand tokens or plain strings straight to the readers, and compare errors
 * by message through thrown().
 */
#include "app/ScriptLexer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ScriptError.h"
#include "app/ThrownMessage.h"

namespace curbside {
namespace {

using Token = ScriptLexer::Token;

/// A word as the tests write it: quoted ones in double quotes.
std::string shown(const Token& t) {
    // Inner quotes are not escaped again, so the quoted text say "hi" shows as "say "hi"".
    // Expected words are written in that form.
    return t.quoted ? "\"" + t.text + "\"" : t.text;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    for (const Token& t : ScriptLexer::tokenize(line))
        out.push_back(shown(t));
    return out;
}

using test::thrown;

TEST(ScriptLexerTest, SplitsLinesIntoWordsAndQuotedText) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"launch", {"launch"}},
        {"", {}},
        {" \t ", {}},
        {"  expect\ttext   @Greeting  \"你好 world\"  ",
         {"expect", "text", "@Greeting", "\"你好 world\""}},
        // A Windows line end leaves a '\r' that is not part of the last word.
        {"frames 3\r", {"frames", "3"}},
        {R"(set X "say \"hi\" and \\ back")", {"set", "X", R"("say "hi" and \ back")"}},
        // A backslash before anything else stays as it is.
        {R"(print "C:\temp")", {"print", R"("C:\temp")"}},
        {R"(set X "")", {"set", "X", "\"\""}},
        // A quote only opens text at the start of a word; a closing quote ends the word.
        {R"(say a"b c")", {"say", "a\"b", "c\""}},
        {R"(say "a"b)", {"say", "\"a\"", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(words(c.line), c.words);
    }
}

TEST(ScriptLexerTest, AnUnclosedQuoteIsAnErrorEvenInAComment) {
    // In the first line the backslash escapes the last quote, so nothing closes the text. In the
    // second the '#' does not help: the line is split before anyone asks whether it is a comment.
    for (const char* line : {R"(expect text @A "ends with \")", R"(# say "hi)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(thrown([&] { ScriptLexer::tokenize(line); }), "unterminated quoted text");
    }
}

TEST(ScriptLexerTest, BlankAndCommentLinesAreSkipped) {
    struct Case {
        const char* line;
        bool skipped;
    };
    // A '#' counts at the start of the first word when that word is bare. Quoted, or later in the
    // line, it is ordinary text, so a command cannot carry a trailing comment.
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"# a comment", true},
        {"#frames 3", true},
        {"\"#\" x", false},
        {"frames 3", false},
        {"frames 3 # not a comment", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ScriptLexer::isBlankOrComment(ScriptLexer::tokenize(c.line)), c.skipped);
    }
}

TEST(ScriptLexerTest, LiteralsAreNumbersBooleansNullOrText) {
    struct Case {
        Token token;
        const char* kind;
        const char* text;  ///< Value::toString()
    };
    // A minus sign and digits make an int; a plus sign, a fraction or an exponent makes a float,
    // so +2 is a float that prints as 2. Quoting turns even 12, true and null into text. The C
    // library's strtod would accept 0x10, inf and nan as numbers, but here they stay text.
    const Case cases[] = {
        {{"12"}, "int", "12"},
        {{"-3"}, "int", "-3"},
        {{"4.25"}, "float", "4.25"},
        {{"+2"}, "float", "2"},
        {{"1e3"}, "float", "1000"},
        // Too wide for a 64-bit integer: still a number.
        {{"99999999999999999999"}, "float", "1e+20"},
        {{"true"}, "bool", "True"},
        {{"false"}, "bool", "False"},
        {{"null"}, "null", "null"},
        {{"12", true}, "text", "12"},
        {{"true", true}, "text", "true"},
        {{"null", true}, "text", "null"},
        {{"@Panel"}, "text", "@Panel"},
        {{"12abc"}, "text", "12abc"},
        {{"0x10"}, "text", "0x10"},
        {{"inf"}, "text", "inf"},
        {{"nan"}, "text", "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.token));
        Value v = ScriptLexer::literal(c.token);
        EXPECT_EQ(v.kindName(), c.kind);
        EXPECT_EQ(v.toString(), c.text);
    }
}

TEST(ScriptLexerTest, WholeNumbersTakeNoPlusSignOrFraction) {
    EXPECT_EQ(ScriptLexer::parseInt("-7"), -7);
    EXPECT_EQ(ScriptLexer::parseInt("0"), 0);
    // The whole string has to be the number: a space on either side is refused, and so is a value
    // too wide for 64 bits, rather than being cut to fit.
    for (const char* s : {"", "+1", "1.0", "1e2", " 1", "1 ", "99999999999999999999"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(ScriptLexer::parseInt(s).has_value());
    }
}

TEST(ScriptLexerTest, NumberAndBooleanArgumentsNameWhatWasWrong) {
    // The second argument is the caller's name for the value and opens the error message.
    EXPECT_DOUBLE_EQ(ScriptLexer::number({"0.05"}, "frametime"), 0.05);
    EXPECT_DOUBLE_EQ(ScriptLexer::number({"+1.5"}, "frametime"), 1.5);
    EXPECT_EQ(thrown([] { ScriptLexer::number({"fast"}, "frametime"); }),
              "frametime must be a number, got \"fast\"");
    // A quoted 5 is refused although its text would parse: quoting marks it as text.
    EXPECT_EQ(thrown([] {
                  ScriptLexer::number({"5", true}, "the volume");
              }),
              "the volume must be a number, got \"5\"");
    EXPECT_EQ(thrown([] { ScriptLexer::number({"inf"}, "wait"); }),
              "wait must be a number, got \"inf\"");

    EXPECT_TRUE(ScriptLexer::boolean({"true"}));
    EXPECT_FALSE(ScriptLexer::boolean({"false"}));
    // True is how a boolean prints, yet it is not accepted as input; the match is exact and needs
    // a bare word.
    for (Token t : {Token{"True"}, Token{"1"}, Token{"true", true}}) {
        SCOPED_TRACE(shown(t));
        EXPECT_EQ(thrown([&] { ScriptLexer::boolean(t); }),
                  "expected true or false, got \"" + t.text + "\"");
    }
}

}  // namespace
}  // namespace curbside
