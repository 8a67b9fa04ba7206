#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/storage/SipHash.h"

namespace curbside {

/// Turns one value of the obscured preference store into the 22 bytes kept on disk and back
/// (layout in docs/SAVED_DATA.md): format, type, nonce, the value's bits hidden under a key
/// stream, and a check over all of that and the key name. Both the stream and the check are
/// SipHash-2-4 under keys derived from the obscuring key, so the bytes do not show the number,
/// the same number looks different under every nonce, and bytes edited by hand, copied to
/// another key or written under another obscuring key fail the check.
///
/// Knows nothing about SQLite; the caller picks the nonce (fresh for every write).
class ObscuringCodec {
  public:
    /// What a value is; the enumerators are the type bytes stored on disk.
    enum class Type : std::uint8_t { Int = 'i', Float = 'f' };

    /// A value as its 32 bits: an int's two's complement, a float's IEEE-754 bits.
    struct Value {
        Type type = Type::Int;
        std::uint32_t bits = 0;
    };

    static constexpr std::size_t kSize = 22;
    using Bytes = std::array<std::uint8_t, kSize>;

    explicit ObscuringCodec(std::string_view obscuringKey);

    Bytes encode(std::string_view key, Value value, std::uint64_t nonce) const;
    /// The value stored under `key`, or nothing when the bytes are not kSize long, name an
    /// unknown format or type, or fail their check.
    std::optional<Value> decode(std::string_view key, std::span<const std::uint8_t> bytes) const;

  private:
    std::uint32_t keyStream(std::string_view key, std::uint8_t type,
                            const std::uint8_t* nonce) const;
    std::uint64_t check(std::string_view key, std::uint8_t type, const std::uint8_t* nonce,
                        const std::uint8_t* hidden) const;

    SipHash::Key hideKey_;
    SipHash::Key checkKey_;
};

}  // namespace curbside
