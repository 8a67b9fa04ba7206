/*
 * Computes a keyed hash by packing added bytes into 64-bit words, mixing each full word into four
 * state words, and closing with the leftover bytes and the length.
 */
#include "platform/storage/SipHash.h"

namespace curbside {

namespace {

std::uint64_t rotl(std::uint64_t x, int b) {
    // b must lie between 1 and 63, since shifting by 64 is undefined.
    return (x << b) | (x >> (64 - b));
}

}  // namespace

SipHash::SipHash(const Key& key)
    : state_{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL,
             key.k0 ^ 0x6c7967656e657261ULL, key.k1 ^ 0x7465646279746573ULL} {}

SipHash& SipHash::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The eleventh byte arrives with length_ 10 and is shifted by 16 bits, to the third place.
        pending_ |= static_cast<std::uint64_t>(bytes[i]) << (8 * (length_ % 8));
        ++length_;
        if (length_ % 8 == 0) {
            state_.compress(pending_);
            pending_ = 0;
        }
    }
    return *this;
}

// The last word carries the length (mod 256) in its top byte.
std::uint64_t SipHash::finish() const {
    // Works on a copy, so adding can continue afterwards.
    State state = state_;
    // pending_ holds at most seven bytes here, leaving the top one free.
    state.compress(pending_ | (static_cast<std::uint64_t>(length_ & 0xff) << 56));
    state.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

void SipHash::State::round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
}

// Two rounds per word: the "2" of SipHash-2-4 (the "4" is the rounds in finish()).
void SipHash::State::compress(std::uint64_t word) {
    v3 ^= word;
    round();
    round();
    v0 ^= word;
}

}  // namespace curbside
