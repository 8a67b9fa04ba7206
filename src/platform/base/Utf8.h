#pragma once

#include <cstddef>
#include <string_view>

namespace curbside {

/// Offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
/// surrogates and code points past U+10FFFF count as malformed), or npos when all of `text`
/// is well-formed. A UTF-16 file fails at its first byte (its byte-order mark 0xFF 0xFE or
/// 0xFE 0xFF is never UTF-8).
std::size_t firstInvalidUtf8(std::string_view text);

}  // namespace curbside
