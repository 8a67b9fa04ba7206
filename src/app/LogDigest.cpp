/*
 * Folds a session's log lines into a count and a running hash; a line that fails replayable()
 * changes neither, so what matters is the text and order of the lines kept.
 */
#include "app/LogDigest.h"

#include "app/ScriptWords.h"

namespace curbside {

bool LogDigest::replayable(std::string_view text) {
    return !text.empty() && !text.starts_with("sound") && !text.starts_with("prefs:") &&
           !text.starts_with("settings:") && ScriptWords::representable(text);
}

void LogDigest::add(std::string_view text) {
    if (!replayable(text)) return;
    for (char c : text) {
        hash_ ^= std::uint8_t(c);
        hash_ *= kPrime;
    }
    // The break makes "ab", "c" differ from "a", "bc".
    hash_ ^= std::uint8_t('\n');
    hash_ *= kPrime;
    ++lines_;
}

std::string LogDigest::hex() const {
    std::string out;
    appendHex(out);
    return out;
}

void LogDigest::appendHex(std::string& to) const {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 15; i >= 0; --i)
        to += kDigits[(hash_ >> (4 * i)) & 0xF];
}

}  // namespace curbside
