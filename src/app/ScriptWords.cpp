/*
 * Turns text and numbers into words that the script lexer can read back. word() leaves the
 * escaping to quoted(), and number() is appendNumber() on a fresh string.
 */
#include "app/ScriptWords.h"

#include <charconv>

namespace curbside {

std::string ScriptWords::quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string ScriptWords::word(std::string_view text) {
    // Bare, an empty word would vanish and a leading # could turn the line into a comment. A #
    // further in, as in a#b, needs no quotes.
    bool bare = !text.empty() && text.front() != '#';
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '\r') bare = false;
    return bare ? std::string(text) : quoted(text);
}

bool ScriptWords::representable(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

std::string ScriptWords::number(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

void ScriptWords::appendNumber(std::string& to, double value) {
    // 24 characters hold the longest shortest form of a double ("-2.2250738585072014e-308").
    char buffer[32];
    // Without a precision to_chars picks the shortest exact form; it writes no terminating null,
    // so r.ptr marks the end.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    to.append(buffer, r.ptr);
}

void ScriptWords::appendNumber(std::string& to, float value) {
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    to.append(buffer, r.ptr);
}

}  // namespace curbside
