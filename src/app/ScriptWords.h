#pragma once

#include <string>
#include <string_view>

namespace curbside {

/// Writes script words that ScriptLexer reads back exactly: text quoted where it must be, and
/// numbers in the shortest decimal that reads back to the same double (a recorded frame time of
/// 0.016667123 s is written as "0.016667123" and replays bit for bit).
class ScriptWords {
  public:
    /// `text` in double quotes, `"` and `\` escaped.
    static std::string quoted(std::string_view text);
    /// `text` bare when it reads back as itself, else quoted.
    static std::string word(std::string_view text);
    /// Whether a script line can hold the text at all: a line break cannot be written.
    static bool representable(std::string_view text);
    /// The shortest decimal that reads back as `value` (finite values only).
    static std::string number(double value);
    /// The same, appended without allocating beyond the string's own growth.
    static void appendNumber(std::string& to, double value);
    /// The shortest decimal that reads back as the float `value` (a car's coordinate:
    /// "12.345678", where the double form of the same float takes 17 digits).
    static void appendNumber(std::string& to, float value);
};

}  // namespace curbside
