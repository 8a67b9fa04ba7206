#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace curbside {

/// Reads the words of one automation script line and the literals they stand for. Errors are
/// thrown as ScriptError without a place, for the runner to prefix with FILE:LINE.
class ScriptLexer {
  public:
    /// One word of a line. Quoted text keeps its spaces and is never a keyword or a number.
    struct Token {
        std::string text;
        bool quoted = false;
    };

    /// Splits a line at spaces and tabs (a trailing '\r' of a Windows line end is a space).
    /// Double quotes hold text with spaces; inside them `\"` and `\\` escape. Throws on an
    /// unclosed quote, even on a line that would be a comment.
    static std::vector<Token> tokenize(std::string_view line);
    /// A line with no words, or whose first word starts with an unquoted '#'.
    static bool isBlankOrComment(const std::vector<Token>& words);

    /// `s` as a whole decimal number, '-' allowed but not '+' (indexes, frame counts, whole
    /// preference values); none when it is not one or does not fit 64 bits.
    static std::optional<std::int64_t> parseInt(std::string_view s);
    /// `s` as a finite decimal number, a leading '+' allowed; none when it is not one.
    static std::optional<double> parseNumber(std::string_view s);

    /// What a word means as a value: quoted text, true/false, null, an integer, a float, or
    /// else the bare word as text.
    static Value literal(const Token& t);
    /// A number argument; `what` names it in the error ("frametime must be a number, ...").
    static double number(const Token& t, const char* what);
    /// An unquoted true or false.
    static bool boolean(const Token& t);
};

}  // namespace curbside
