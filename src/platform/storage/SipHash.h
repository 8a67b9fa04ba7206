#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace curbside {

/// SipHash-2-4: a keyed 64-bit hash of a byte string, fed in pieces. The obscured preference
/// store uses it both to hide values and to check them, so its output is written into every
/// save: it must stay the published SipHash-2-4, bit for bit.
///
///     const std::uint64_t h = SipHash(key).add(tag).add(name).finish();
///
/// Feeding the bytes in pieces or all at once gives the same hash.
class SipHash {
  public:
    /// The 128-bit key as two words: k0 is key bytes 0-7 read little-endian, k1 bytes 8-15.
    struct Key {
        std::uint64_t k0 = 0;
        std::uint64_t k1 = 0;
    };

    explicit SipHash(const Key& key);

    SipHash& add(const void* data, std::size_t size);
    SipHash& add(std::string_view text) { return add(text.data(), text.size()); }
    SipHash& add(std::uint8_t byte) { return add(&byte, 1); }

    /// The hash of every byte added so far; more may be added afterwards.
    std::uint64_t finish() const;

  private:
    struct State {
        std::uint64_t v0, v1, v2, v3;
        void round();
        void compress(std::uint64_t word);
    };

    State state_;
    std::uint64_t pending_ = 0;  // bytes of the word not yet full, little-endian
    std::uint64_t length_ = 0;   // bytes added in all
};

}  // namespace curbside
