/*
 * Converts comma-separated text to and from int lists, reads colours from it, and moves the lists
 * in and out of the plain preference store. Both parsers share split and readNumber, so a piece
 * counts only when all of it is a number. Bad pieces are logged; lists drop them, while colours
 * keep them as 0 so the other channels stay in place.
 */
#include "core/SavedFormats.h"

#include <charconv>

#include "platform/base/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace curbside {

namespace {

/// Reads all of `text` as one number; false when empty, not a number or with anything after it.
/// from_chars is locale-independent; a leading '+' or spaces are not numbers to it.
template <class T>
bool readNumber(std::string_view text, T& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects partial reads: "12a" parses as 12 but stops at the "a", so it fails.
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Gives at least one piece and keeps empty ones: "3,,4" gives "3", "" and "4", and "" gives a
// single empty piece.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        parts.push_back(
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace

std::string joinIntList(const std::vector<int>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
    return out;
}

std::vector<int> parseIntList(std::string_view text, std::string_view key, Log& log) {
    std::vector<int> out;
    for (std::string_view piece : split(text)) {
        int value = 0;
        if (!readNumber(piece, value)) {
            log.error("saved list " + std::string(key) + ": \"" + std::string(piece) +
                      "\" is not a whole number; skipped");
            continue;
        }
        out.push_back(value);
    }
    return out;
}

bool readIntList(PlainPreferenceStore* store, std::string_view key, std::vector<int>& list,
                 Log& log) {
    if (!store) return false;
    std::string text = store->getString(key, "");
    // A saved empty list is also "", so it reads back like a missing key and the caller's list
    // keeps its contents.
    if (text.empty()) return false;
    list = parseIntList(text, key, log);
    return true;
}

void writeIntList(PlainPreferenceStore* store, std::string_view key, const std::vector<int>& list) {
    if (!store) return;
    store->setString(key, joinIntList(list));
    store->flush();
}

void saveIntList(PlainPreferenceStore* store, std::string_view key, const std::vector<int>& list,
                 Log& log) {
    log.info("保存游戏数据");
    log.info(std::to_string(list.size()));
    log.info(joinIntList(list));
    writeIntList(store, key, list);
}

Color parseColorString(std::string_view text, Log& log) {
    auto parts = split(text);
    if (parts.size() != 3) return Color::black();
    float c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        std::string_view p = parts[std::size_t(i)];
        double v = 0;
        if (!readNumber(p, v)) {
            log.error("colour \"" + std::string(text) + "\": \"" + std::string(p) +
                      "\" is not a number; read as 0");
            continue;
        }
        // "255,128,0" gives 1, about 0.502 and 0. Nothing is clamped, so 510 gives 2.
        c[i] = static_cast<float>(v / 255.0);
    }
    return {c[0], c[1], c[2], 1};
}

}  // namespace curbside
