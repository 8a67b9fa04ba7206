#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace curbside {

class Log;
class PlainPreferenceStore;

/// Int list strings: decimal integers joined by "," ("3,4,4"); the empty list is "".
std::string joinIntList(const std::vector<int>& list);
/// Splits at every "," and reads each piece as a decimal integer, in order, duplicates kept.
/// A piece that is not a decimal integer is skipped with an error line naming `key`.
std::vector<int> parseIntList(std::string_view text, std::string_view key, Log& log);
/// Reads the list under `key`: no store, or an empty or missing value, leaves `list` as it is
/// (returns false); otherwise the parsed list replaces it.
bool readIntList(PlainPreferenceStore* store, std::string_view key, std::vector<int>& list,
                 Log& log);
/// Writes the list under `key`, then flushes the plain store; without a store nothing.
void writeIntList(PlainPreferenceStore* store, std::string_view key, const std::vector<int>& list);
/// writeIntList for the lists the game reports as it saves them: the lines "保存游戏数据", the
/// number of entries and the list's text go to the log first, with a store or without.
void saveIntList(PlainPreferenceStore* store, std::string_view key, const std::vector<int>& list,
                 Log& log);

/// Colour strings: "r,g,b" on a 0 to 255 scale. Three parts give that colour with opacity 1;
/// any other number of parts gives opaque black. A part that is not a number counts as 0 and
/// is reported with an error line. Independent of the locale.
Color parseColorString(std::string_view text, Log& log);

}  // namespace curbside
