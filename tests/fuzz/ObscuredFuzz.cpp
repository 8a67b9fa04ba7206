// Obscured values come back from a save file a player may have edited, so the decoder sees any
// bytes at all. Whatever it accepts must be exactly what the encoder writes for that value under
// the same nonce: a blob that decodes but would be saved differently means the check lets
// through bytes the game never wrote.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/storage/ObscuringCodec.h"
#include "platform/storage/SqlitePreferences.h"

namespace {

// The seeds in corpus/obscured are encodings under this key and key name.
constexpr std::string_view kKeyName = "coins";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const curbside::ObscuringCodec codec(curbside::SqlitePreferences::kDefaultObscuringKey);
    const std::span<const std::uint8_t> bytes(data, size);
    const auto value = codec.decode(kKeyName, bytes);
    if (!value) return 0;
    // Only 22 bytes can decode; the nonce is bytes 2-9, little-endian.
    if (size != curbside::ObscuringCodec::kSize) __builtin_trap();
    std::uint64_t nonce = 0;
    for (std::size_t i = 0; i < 8; ++i)
        nonce |= static_cast<std::uint64_t>(data[2 + i]) << (8 * i);
    const auto again = codec.encode(kKeyName, *value, nonce);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) __builtin_trap();
    return 0;
}
