/*
 * Checks that ObscuringCodec turns a typed 32-bit value into a fixed number of bytes and gives the
 * same value back only under the same conditions. The kSaved table fixes the exact bytes for given
 * inputs, and several tests reuse its entries as known good data to alter. Other tests encode
 * fresh values, passing the nonce themselves so that each result can be repeated. Decoding yields
 * an optional, which must come back empty when a bit, the type, the key name, the obscuring key or
 * the length is not the one written.
 */
#include "platform/storage/ObscuringCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/SqlitePreferences.h"

namespace curbside {
namespace {

using Type = ObscuringCodec::Type;

// The bytes in kSaved were made under this key, so a change to the default makes the byte-for-byte
// test fail.
constexpr std::string_view kKey = SqlitePreferences::kDefaultObscuringKey;

// Copies the four bytes as they are, so the sign of -0.0f and the bits of a NaN survive, which a
// numeric conversion would lose.
std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads four bytes with the lowest first: 01 02 00 00 gives 0x0201, or 513. The caller must leave
// four bytes from at onwards. Each byte is widened before its shift, since a byte promoted to int
// could reach the sign bit when shifted by 24.
std::uint32_t littleEndian32(const ObscuringCodec::Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Values as the game has always saved them under the default obscuring key. Saves already on
// players' disks hold bytes like these: they must keep decoding, and new writes must keep
// producing them.
struct Saved {
    const char* key;
    // The value is held as raw bits, so a float is entered as its bit pattern rather than as a
    // number.
    ObscuringCodec::Value value;
    // Kept with the entry because the encoded bytes depend on it: without the same nonce, encode
    // could not reproduce them.
    std::uint64_t nonce;
    ObscuringCodec::Bytes bytes;
};
// Tests pick the first entry by index and use it with the key name "coins", so it has to stay
// first.
const Saved kSaved[] = {
    {"coins", {Type::Int, 1234}, 0x0123456789abcdefULL, {0x01, 0x69, 0xef, 0xcd, 0xab, 0x89,
                                                         0x67, 0x45, 0x23, 0x01, 0x6d, 0x3f,
                                                         0xca, 0x9f, 0x7c, 0xaa, 0x12, 0x2f,
                                                         0xac, 0x6d, 0x85, 0xb8}},
    {"best_time",
     {Type::Float, 0x41480000},  // 12.5f
     0xfedcba9876543210ULL,
     {0x01, 0x66, 0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 0xa5,
      0xc0, 0xe1, 0x71, 0x68, 0x3d, 0x8f, 0x3d, 0x39, 0x14, 0x41, 0x6a}},
};

// Checks both directions apart from each other: a change made alike to encode and decode would
// still pass a round trip, but not a comparison with fixed bytes.
TEST(ObscuringCodec, WritesAndReadsTheSavedFormatByteForByte) {
    const ObscuringCodec codec(kKey);
    for (const Saved& saved : kSaved) {
        SCOPED_TRACE(saved.key);
        EXPECT_EQ(codec.encode(saved.key, saved.value, saved.nonce), saved.bytes);
        const auto decoded = codec.decode(saved.key, saved.bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->type, saved.value.type);
        EXPECT_EQ(decoded->bits, saved.value.bits);
    }
}

// Compares bits and not floats, because a NaN is unequal to itself and -0.0f equals 0.0f, so a
// float comparison would fail on the one and miss a lost sign on the other.
TEST(ObscuringCodec, EveryValueComesBackUnderEveryKeyName) {
    const std::vector<ObscuringCodec::Value> values = {
        {Type::Int, 0},
        {Type::Int, static_cast<std::uint32_t>(-1)},
        {Type::Int, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min())},
        {Type::Int, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())},
        {Type::Float, floatBits(0.0f)},
        {Type::Float, floatBits(-0.0f)},
        {Type::Float, floatBits(std::numeric_limits<float>::infinity())},
        {Type::Float, floatBits(std::numeric_limits<float>::quiet_NaN())},
        {Type::Float, floatBits(std::numeric_limits<float>::denorm_min())},
        {Type::Float, floatBits(-273.15f)},
    };
    // The last key gives its length, 10, because a string built from the literal alone would end
    // at the NUL and hold only "nul".
    const std::vector<std::string> keys = {"", "coins", "level/3/best time", "münze",
                                           std::string("nul\0inside", 10)};
    const ObscuringCodec codec(kKey);
    std::uint64_t nonce = 1;
    for (const std::string& key : keys) {
        for (const auto& value : values) {
            SCOPED_TRACE(testing::Message() << "key '" << key << "' bits " << value.bits);
            // The multiplication wraps at 64 bits and gives each call a new nonce. Starting from 1
            // with an odd factor, the product stays odd and so never reaches 0.
            const auto bytes = codec.encode(key, value, nonce *= 0x9e3779b97f4a7c15ULL);
            EXPECT_EQ(bytes[0], 1) << "format";
            EXPECT_EQ(bytes[1], static_cast<std::uint8_t>(value.type));
            const auto decoded = codec.decode(key, bytes);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(decoded->type, value.type);
            EXPECT_EQ(decoded->bits, value.bits);
        }
    }
}

TEST(ObscuringCodec, TheStoredBytesHideTheNumberAndChangeWithTheNonce) {
    const ObscuringCodec codec(kKey);
    const ObscuringCodec::Value value{Type::Int, 1000};
    const auto first = codec.encode("coins", value, 1);
    const auto second = codec.encode("coins", value, 2);
    // The four bytes from offset 10, after the format byte, the type byte and the eight bytes of
    // the nonce, must not read as the plain 1000.
    EXPECT_NE(littleEndian32(first, 10), value.bits);
    EXPECT_NE(littleEndian32(second, 10), value.bits);
    EXPECT_NE(first, second);
    // The nonces alone could make the two results differ, so the four bytes at offset 10 are
    // compared by themselves as well.
    EXPECT_NE(littleEndian32(first, 10), littleEndian32(second, 10));
    ASSERT_TRUE(codec.decode("coins", second).has_value());
    EXPECT_EQ(codec.decode("coins", second)->bits, value.bits);
}

TEST(ObscuringCodec, EveryChangedBitFailsTheCheck) {
    const ObscuringCodec codec(kKey);
    for (const Saved& saved : kSaved) {
        for (std::size_t byte = 0; byte < ObscuringCodec::kSize; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                // A fresh copy for each flip keeps exactly one bit different from the saved bytes;
                // flips made on the same copy would pile up.
                ObscuringCodec::Bytes edited = saved.bytes;
                edited[byte] ^= static_cast<std::uint8_t>(1u << bit);
                EXPECT_FALSE(codec.decode(saved.key, edited).has_value())
                    << saved.key << ": byte " << byte << " bit " << bit;
            }
        }
    }
}

TEST(ObscuringCodec, AValueOnlyReadsBackWhereAndAsWhatItWasWritten) {
    const ObscuringCodec codec(kKey);
    const Saved& coins = kSaved[0];

    // Copied to another key, or to a key that differs only in case or length.
    for (const char* other : {"gems", "Coins", "coins ", "coin", ""}) {
        EXPECT_FALSE(codec.decode(other, coins.bytes).has_value()) << other;
    }

    // Relabelled as the other type: the type byte is under the check too.
    ObscuringCodec::Bytes asFloat = coins.bytes;
    // The two type bytes in kSaved, 0x69 and 0x66, differ in four bits, a change that the
    // single-bit flips above do not try.
    asFloat[1] = static_cast<std::uint8_t>(Type::Float);
    EXPECT_FALSE(codec.decode(coins.key, asFloat).has_value());

    // Written under another obscuring key.
    for (const char* otherKey : {"", "curbside/prefs/obscure/v2", "a player's own key"}) {
        EXPECT_FALSE(ObscuringCodec(otherKey).decode(coins.key, coins.bytes).has_value())
            << otherKey;
        // The other direction: the same key name, value and nonce encoded under the other key must
        // not decode under the default one.
        const auto theirs = ObscuringCodec(otherKey).encode(coins.key, coins.value, coins.nonce);
        EXPECT_FALSE(codec.decode(coins.key, theirs).has_value()) << otherKey;
    }
}

TEST(ObscuringCodec, BytesOfAnyOtherLengthAreRefused) {
    const ObscuringCodec codec(kKey);
    const auto& bytes = kSaved[0].bytes;
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    // The front of this vector is still a complete valid value, so a decoder that read just the
    // bytes it needs and ignored the rest would wrongly accept it.
    longer.push_back(0);
    EXPECT_FALSE(codec.decode("coins", longer).has_value());
    EXPECT_FALSE(
        codec.decode("coins", std::span<const std::uint8_t>(bytes.data(), bytes.size() - 1))
            .has_value());
    EXPECT_FALSE(codec.decode("coins", std::span<const std::uint8_t>()).has_value());
}

}  // namespace
}  // namespace curbside
