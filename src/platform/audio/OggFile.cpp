#include "platform/audio/OggFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace curbside {

namespace {

constexpr std::size_t kHeader = 27;  ///< a page's fixed header, before its segment table
constexpr std::uint8_t kLastPage = 4;
constexpr std::uint32_t kMaxComments = 1 << 16;  ///< a sound's tags: title, artist, a few more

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

std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t((unsigned char)b[at]) | std::uint32_t((unsigned char)b[at + 1]) << 8 |
           std::uint32_t((unsigned char)b[at + 2]) << 16 |
           std::uint32_t((unsigned char)b[at + 3]) << 24;
}

/// Why a Vorbis comment header claims more than it holds, or "". stb_vorbis sizes its tables by
/// the lengths and the count it reads there before it reads them, and cannot give back a
/// table it failed to fill: each must fit in the packet.
std::string commentFault(const std::string& packet) {
    if (packet.size() < 7 || packet.compare(0, 7, "\x03vorbis", 7) != 0) return "";
    const std::string damaged = "its comment header is damaged (";
    std::size_t at = 7;
    if (packet.size() - at < 4 || packet.size() - at - 4 < le32(packet, at))
        return damaged + "the vendor's name runs past its " + std::to_string(packet.size()) +
               " bytes)";
    at += 4 + le32(packet, at);
    if (packet.size() - at < 4)
        return damaged + "no comment count in its " + std::to_string(packet.size()) + " bytes)";
    const std::uint32_t count = le32(packet, at);
    if (count > kMaxComments)
        return damaged + std::to_string(count) + " comments claimed, at most " +
               std::to_string(kMaxComments) + ")";
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (packet.size() - at < 4 || packet.size() - at - 4 < le32(packet, at))
            return damaged + std::to_string(count) + " comments claimed, " + std::to_string(i) +
                   " in its " + std::to_string(packet.size()) + " bytes)";
        at += 4 + le32(packet, at);
    }
    return "";
}

}  // namespace

OggFile::Fault OggFile::check(std::span<const std::uint8_t> bytes) {
    const std::string total = std::to_string(bytes.size());
    std::size_t at = 0;
    bool ended = false;
    // The stream's first two packets (the identification and comment headers), put together
    // from their pages' segments.
    std::string packets[2];
    int packet = 0;
    Fault cut;
    while (at < bytes.size()) {
        const std::string page = "the page at byte " + std::to_string(at);
        const std::size_t left = bytes.size() - at;
        if (left < 4 || std::memcmp(bytes.data() + at, "OggS", 4) != 0)
            return {"no page begins at byte " + std::to_string(at), false};
        const Fault cutHere{"cut short (" + page + " runs past the file's " + total + " bytes)",
                            true};
        if (left < kHeader || left < kHeader + bytes[at + 26]) {
            cut = cutHere;
            break;
        }
        const std::size_t segments = bytes[at + 26];
        std::size_t size = kHeader + segments;
        for (std::size_t s = 0; s < segments; ++s)
            size += bytes[at + kHeader + s];
        const bool whole = left >= size;
        if (whole) {
            const std::uint32_t stored =
                std::uint32_t(bytes[at + 22]) | std::uint32_t(bytes[at + 23]) << 8 |
                std::uint32_t(bytes[at + 24]) << 16 | std::uint32_t(bytes[at + 25]) << 24;
            if (bytes[at + 4] != 0)
                return {page + " is of an unknown Ogg version " + std::to_string(bytes[at + 4]),
                        false};
            if (pageCrc(bytes.subspan(at, size)) != stored)
                return {page + " fails its checksum", false};
            ended = (bytes[at + 5] & kLastPage) != 0;
        }
        // The headers' packets, as far as the page's bytes go.
        for (std::size_t s = 0, body = at + kHeader + segments; s < segments && packet < 2; ++s) {
            const std::size_t lacing = bytes[at + kHeader + s];
            if (body < bytes.size())
                packets[packet].append(reinterpret_cast<const char*>(bytes.data() + body),
                                       std::min(lacing, bytes.size() - body));
            body += lacing;
            if (lacing < 255) ++packet;
        }
        if (!whole) {
            cut = cutHere;
            break;
        }
        at += size;
    }
    if (cut.text.empty() && !ended)
        cut = {"cut short (no page ends the stream in the file's " + total + " bytes)", true};
    // A comment header that claims more than it holds is refused, cut short or not: in a file
    // cut inside it, the cut is what is said.
    if (std::string fault = commentFault(packets[1]); !fault.empty())
        return {cut.text.empty() ? fault : cut.text, false};
    return cut;
}

}  // namespace curbside
