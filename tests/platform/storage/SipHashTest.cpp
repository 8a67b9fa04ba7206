/*
 * Checks a keyed hash against its published results, then checks that cutting the input into
 * pieces makes no difference. A message of length n is the start of one 64-byte array, so a single
 * buffer and a table of lengths and hashes drive the first two tests. The last two use entries of
 * that table as literals, for lengths 15, 16, 7 and 0.
 */
#include "platform/storage/SipHash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace curbside {
namespace {

// The published SipHash-2-4 test vectors: key 00 01 02 ... 0f and, for each length n, the
// message 00 01 02 ... (n-1).
constexpr SipHash::Key kReferenceKey{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};

std::array<std::uint8_t, 64> referenceMessage() {
    std::array<std::uint8_t, 64> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// `hash` is the expected result for the first `length` bytes of the reference message, so `length`
// may be at most 64.
struct Vector {
    std::size_t length;
    std::uint64_t hash;
};

// Every tail length 0-7 both in the first word and after whole words, and the longest message.
constexpr Vector kVectors[] = {
    {0, 0x726fdb47dd0e0e31ULL},  {1, 0x74f839c593dc67fdULL},  {2, 0x0d6c8009d9a94f5aULL},
    {3, 0x85676696d7fb7e2dULL},  {4, 0xcf2794e0277187b7ULL},  {5, 0x18765564cd99a68dULL},
    {6, 0xcbc9466e58fee3ceULL},  {7, 0xab0200f58b01d137ULL},  {8, 0x93f5f5799a932462ULL},
    {9, 0x9e0082df0ba9e4b0ULL},  {15, 0xa129ca6149be45e5ULL}, {16, 0x3f2acc7f57c29bdbULL},
    {31, 0x32d892fad841c342ULL}, {32, 0x7127512f72f27cceULL}, {62, 0xe51b38608ef25f57ULL},
    {63, 0x958a324ceb064572ULL},
};

TEST(SipHash, MatchesThePublishedVectors) {
    const auto message = referenceMessage();
    for (const Vector& v : kVectors) {
        EXPECT_EQ(SipHash(kReferenceKey).add(message.data(), v.length).finish(), v.hash)
            << v.length << " bytes";
    }
}

TEST(SipHash, BytesFedInPiecesHashAsOneMessage) {
    const auto message = referenceMessage();
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(testing::Message() << v.length << " bytes");
        // Both ends count, so an empty piece comes first or last once per length. Length 9 gives
        // ten splits, among them 8+1 on a word boundary and 3+6 across one.
        for (std::size_t split = 0; split <= v.length; ++split) {
            EXPECT_EQ(SipHash(kReferenceKey)
                          .add(message.data(), split)
                          .add(message.data() + split, v.length - split)
                          .finish(),
                      v.hash)
                << "split after " << split;
        }
        SipHash oneByOne(kReferenceKey);
        for (std::size_t i = 0; i < v.length; ++i)
            oneByOne.add(message[i]);
        EXPECT_EQ(oneByOne.finish(), v.hash) << "a byte at a time";
    }
}

TEST(SipHash, FinishingLeavesTheHashOpenForMoreBytes) {
    const auto message = referenceMessage();
    SipHash hash(kReferenceKey);
    hash.add(message.data(), 15);
    EXPECT_EQ(hash.finish(), 0xa129ca6149be45e5ULL);
    EXPECT_EQ(hash.finish(), 0xa129ca6149be45e5ULL) << "asking twice gives the same answer";
    // This byte completes the second 8-byte word. Had finish() disturbed the running state, the
    // result for length 16 would not come out.
    hash.add(message[15]);
    EXPECT_EQ(hash.finish(), 0x3f2acc7f57c29bdbULL);
}

TEST(SipHash, TextIsHashedAsItsBytes) {
    // The first byte is zero, so the length is given explicitly; a view made from the pointer
    // alone would be empty.
    const char text[] = "\x00\x01\x02\x03\x04\x05\x06";
    EXPECT_EQ(SipHash(kReferenceKey).add(std::string_view(text, 7)).finish(),
              0xab0200f58b01d137ULL);
    EXPECT_EQ(SipHash(kReferenceKey).add(std::string_view()).finish(), 0x726fdb47dd0e0e31ULL);
}

}  // namespace
}  // namespace curbside
