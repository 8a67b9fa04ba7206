/*
 * Encoding fills the record from front to back, because the key stream reads the nonce already
 * stored in it and the check reads both the nonce and the hidden value. Decoding goes the other
 * way: it tests length, format, type and check, and only then unhides the value. Both directions
 * go through the same two keyed hashes, whose keys the constructor derives once, so a record
 * decodes only under the obscuring key and name it was encoded with.
 */
#include "platform/storage/ObscuringCodec.h"

namespace curbside {

namespace {

// Where the fields sit in the stored bytes.
constexpr std::uint8_t kFormat = 1;
constexpr std::size_t kNonceAt = 2;
constexpr std::size_t kNonceSize = 8;
// The offsets chain: nonce at 2, value at 10, check at 14, end at 22, which the assertion ties to
// kSize.
constexpr std::size_t kValueAt = kNonceAt + kNonceSize;
constexpr std::size_t kValueSize = 4;
constexpr std::size_t kCheckAt = kValueAt + kValueSize;
constexpr std::size_t kCheckSize = 8;
static_assert(kCheckAt + kCheckSize == ObscuringCodec::kSize);

// Shifting keeps the stored order independent of the machine's: 0x0102 in 4 bytes becomes 02 01 00
// 00. `bytes` may be at most 8.
void storeLittleEndian(std::uint8_t* out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t loadLittleEndian(const std::uint8_t* in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

// Turns the obscuring key setting into one of the two hash keys (one hides values, one checks
// them). The derivation key is fixed forever: changing it would lose every saved value.
SipHash::Key deriveKey(std::string_view obscuringKey, std::string_view purpose) {
    constexpr SipHash::Key kDerivation{0x43757262736964ULL, 0x507265667356ULL};
    // The 0 or 1 after the purpose makes the two halves of the key differ.
    return SipHash::Key{
        SipHash(kDerivation).add(purpose).add(std::uint8_t{0}).add(obscuringKey).finish(),
        SipHash(kDerivation).add(purpose).add(std::uint8_t{1}).add(obscuringKey).finish()};
}

}  // namespace

ObscuringCodec::ObscuringCodec(std::string_view obscuringKey)
    : hideKey_(deriveKey(obscuringKey, "hide")), checkKey_(deriveKey(obscuringKey, "check")) {}

ObscuringCodec::Bytes ObscuringCodec::encode(std::string_view key, Value value,
                                             std::uint64_t nonce) const {
    const auto type = static_cast<std::uint8_t>(value.type);
    Bytes bytes{};
    bytes[0] = kFormat;
    bytes[1] = type;
    storeLittleEndian(&bytes[kNonceAt], nonce, kNonceSize);
    // XOR is its own inverse: bits 5 under stream 0xF0 are stored as 0xF5, and decode's XOR gives
    // 5 again.
    storeLittleEndian(&bytes[kValueAt], value.bits ^ keyStream(key, type, &bytes[kNonceAt]),
                      kValueSize);
    storeLittleEndian(&bytes[kCheckAt], check(key, type, &bytes[kNonceAt], &bytes[kValueAt]),
                      kCheckSize);
    return bytes;
}

std::optional<ObscuringCodec::Value> ObscuringCodec::decode(
    std::string_view key, std::span<const std::uint8_t> bytes) const {
    // Must come first, since the fixed offsets below are read without a bounds check.
    if (bytes.size() != kSize) return std::nullopt;
    const std::uint8_t type = bytes[1];
    const bool known = bytes[0] == kFormat && (type == static_cast<std::uint8_t>(Type::Int) ||
                                               type == static_cast<std::uint8_t>(Type::Float));
    if (!known || loadLittleEndian(&bytes[kCheckAt], kCheckSize) !=
                      check(key, type, &bytes[kNonceAt], &bytes[kValueAt])) {
        return std::nullopt;
    }
    const auto hidden = static_cast<std::uint32_t>(loadLittleEndian(&bytes[kValueAt], kValueSize));
    // The type was matched above, so the cast yields a declared enumerator.
    return Value{static_cast<Type>(type), hidden ^ keyStream(key, type, &bytes[kNonceAt])};
}

// Only the low 32 bits of the hash are used: they cover the value's 4 bytes.
std::uint32_t ObscuringCodec::keyStream(std::string_view key, std::uint8_t type,
                                        const std::uint8_t* nonce) const {
    return static_cast<std::uint32_t>(
        SipHash(hideKey_).add(type).add(nonce, kNonceSize).add(key).finish());
}

std::uint64_t ObscuringCodec::check(std::string_view key, std::uint8_t type,
                                    const std::uint8_t* nonce, const std::uint8_t* hidden) const {
    // The fixed-size fields precede the name, whose length varies. Changing their order would make
    // records already saved fail to decode.
    return SipHash(checkKey_)
        .add(kFormat)
        .add(type)
        .add(nonce, kNonceSize)
        .add(hidden, kValueSize)
        .add(key)
        .finish();
}

}  // namespace curbside
