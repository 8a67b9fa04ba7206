/*
 * Splits a script line into words and reads single words as numbers, flags or values. tokenize
 * comes first and marks the quoted words; the other readers rely on that mark, so a quoted 3 stays
 * a text in literal and is refused by number. Nothing is kept between calls.
 */
#include "app/ScriptLexer.h"

#include <charconv>
#include <cmath>

#include "app/ScriptError.h"

namespace curbside {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

std::vector<ScriptLexer::Token> ScriptLexer::tokenize(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        // Without this, spaces at the end of a line would add an empty word.
        if (i >= line.size()) break;
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // Any other backslash is kept as it stands, so `\n` gives two characters.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            if (!closed) throw ScriptError{"unterminated quoted text"};
        } else {
            // A quote inside a bare word is an ordinary character: `a"b c"` splits into `a"b` and
            // `c"`.
            while (i < line.size() && !isSpace(line[i]))
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool ScriptLexer::isBlankOrComment(const std::vector<Token>& words) {
    return words.empty() || (!words[0].quoted && words[0].text.starts_with('#'));
}

std::optional<std::int64_t> ScriptLexer::parseInt(std::string_view s) {
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Leftover characters are refused, or `3.5` would be read as 3.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ScriptLexer::parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // from_chars does not accept a leading '+'.
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads `inf` and `nan`, which isfinite turns away.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

Value ScriptLexer::literal(const Token& t) {
    if (t.quoted) return Value(t.text);
    if (t.text == "true") return Value(true);
    if (t.text == "false") return Value(false);
    if (t.text == "null") return Value();
    // Tried before parseNumber, which would turn `3` into a float. A whole number too large for 64
    // bits falls through and becomes a float.
    if (auto i = parseInt(t.text)) return Value(*i);
    if (auto d = parseNumber(t.text)) return Value(*d);
    return Value(t.text);
}

double ScriptLexer::number(const Token& t, const char* what) {
    auto d = parseNumber(t.text);
    if (t.quoted || !d)
        throw ScriptError{std::string(what) + " must be a number, got \"" + t.text + "\""};
    return *d;
}

bool ScriptLexer::boolean(const Token& t) {
    if (!t.quoted && t.text == "true") return true;
    if (!t.quoted && t.text == "false") return false;
    throw ScriptError{"expected true or false, got \"" + t.text + "\""};
}

}  // namespace curbside
