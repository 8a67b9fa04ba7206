#include "platform/audio/OggFile.h"

#include <array>
#include <cstring>

namespace curbside {

namespace {

constexpr std::size_t kHeader = 27;  ///< a page's fixed header, before its segment table
constexpr std::uint8_t kLastPage = 4;

/// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting from 0, over the page with its
/// checksum field read as zero.
std::uint32_t pageCrc(std::span<const std::uint8_t> page) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k)
                c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t b = i >= 22 && i < 26 ? 0 : page[i];
        c = (c << 8) ^ table[((c >> 24) ^ b) & 0xFF];
    }
    return c;
}

}  // namespace

OggFile::Fault OggFile::check(std::span<const std::uint8_t> bytes) {
    const std::string total = std::to_string(bytes.size());
    std::size_t at = 0;
    bool ended = false;
    while (at < bytes.size()) {
        const std::string page = "the page at byte " + std::to_string(at);
        const std::size_t left = bytes.size() - at;
        if (left < 4 || std::memcmp(bytes.data() + at, "OggS", 4) != 0)
            return {"no page begins at byte " + std::to_string(at), false};
        if (left < kHeader || left < kHeader + bytes[at + 26])
            return {"cut short (" + page + " runs past the file's " + total + " bytes)", true};
        const std::size_t segments = bytes[at + 26];
        std::size_t size = kHeader + segments;
        for (std::size_t s = 0; s < segments; ++s)
            size += bytes[at + kHeader + s];
        if (left < size)
            return {"cut short (" + page + " runs past the file's " + total + " bytes)", true};
        const std::uint32_t stored =
            std::uint32_t(bytes[at + 22]) | std::uint32_t(bytes[at + 23]) << 8 |
            std::uint32_t(bytes[at + 24]) << 16 | std::uint32_t(bytes[at + 25]) << 24;
        if (bytes[at + 4] != 0)
            return {page + " is of an unknown Ogg version " + std::to_string(bytes[at + 4]), false};
        if (pageCrc(bytes.subspan(at, size)) != stored)
            return {page + " fails its checksum", false};
        ended = (bytes[at + 5] & kLastPage) != 0;
        at += size;
    }
    if (!ended)
        return {"cut short (no page ends the stream in the file's " + total + " bytes)", true};
    return {};
}

}  // namespace curbside
