/*
 * Checks a PNG's container without decoding a pixel. One entry point reads the picture's size from
 * fixed offsets in the header; the other walks the chunks from just past the signature, testing
 * each one's bounds before its checksum, and stops at the first fault or at IEND. Both read
 * numbers through the same big-endian helper, which leaves bounds to its callers.
 */
#include "platform/content/PngFile.h"

#include <array>

namespace curbside {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// The casts matter where char is signed: 0x89 would otherwise widen to 0xFFFFFF89 and spoil the
// higher bytes.
std::uint32_t be32(std::string_view bytes, std::size_t at) {
    return std::uint32_t((unsigned char)bytes[at]) << 24 |
           std::uint32_t((unsigned char)bytes[at + 1]) << 16 |
           std::uint32_t((unsigned char)bytes[at + 2]) << 8 |
           std::uint32_t((unsigned char)bytes[at + 3]);
}

/// The CRC-32 PNG chunks carry (zlib's: reflected, polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes)
        c = table[(c ^ (unsigned char)ch) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

std::optional<PngFile::Size> PngFile::size(std::string_view bytes) {
    // The signature, then IHDR: its length (13), its type, width and height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return Size{be32(bytes, 16), be32(bytes, 20)};
}

std::string PngFile::chunkFault(std::string_view bytes) {
    // The signature is skipped, not compared, so the bytes must be at least 8 long or the
    // subtraction below wraps; any that size() accepts are.
    std::size_t at = kSignature.size();
    while (true) {
        const std::size_t left = bytes.size() - at;
        if (left < 8)
            return "cut short (no IEND chunk closes its " + std::to_string(bytes.size()) +
                   " bytes)";
        // Length, type, data, CRC: a chunk's data is at most 2^31 - 1 bytes. A type of four
        // letters is named; anything else is what damage left.
        const std::uint32_t length = be32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        bool letters = true;
        for (char ch : type)
            letters = letters && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'));
        const std::string chunk = (letters ? "its " + std::string(type) : std::string("a")) +
                                  " chunk at byte " + std::to_string(at);
        // Testing left < 12 first keeps left - 12 from wrapping. With 20 bytes left, a length of 8
        // just fits and 9 is refused.
        if (length > 0x7FFFFFFFu || left < 12 || left - 12 < length)
            return "cut short (" + chunk + " runs past the file's " + std::to_string(bytes.size()) +
                   " bytes)";
        // The checksum covers type and data but not the length field.
        if (crc32(bytes.substr(at + 4, 4 + std::size_t(length))) != be32(bytes, at + 8 + length))
            return chunk + " fails its checksum";
        at += 12 + std::size_t(length);
        // Bytes after IEND are not looked at.
        if (type == "IEND") return "";
    }
}

}  // namespace curbside
