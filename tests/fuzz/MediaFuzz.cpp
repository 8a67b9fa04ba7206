// Pictures and sounds as a damaged disk or a file made to break the decoders may leave them.
// The first byte picks what the rest is: a PNG picture (read as a scene's picture loads) or a
// sample file (WAV or Ogg Vorbis, decoded as the mixer decodes it). The game must refuse a bad
// one with a message, never crash, hang or leak. The checksums of the input's PNG chunks and
// Ogg pages are put right first: random damage stops at a checksum, and the decoders behind
// them must stand up to a file whose checksums were made to pass.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzEngine.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/content/Sprite.h"

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}

/// Each whole PNG chunk gets the CRC its type and data have (zlib's CRC-32).
void fixPngChunks(std::vector<std::uint8_t>& b) {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint32_t length = be32(b, at);
        if (length > b.size() - at - 12) return;
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = at + 4; i < at + 8 + length; ++i)
            c = table[(c ^ b[i]) & 0xFF] ^ (c >> 8);
        c ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
            b[at + 8 + length + std::size_t(i)] = std::uint8_t(c >> (24 - 8 * i));
        at += 12 + length;
    }
}

/// Each whole Ogg page gets the CRC its bytes have (polynomial 0x04C11DB7, not reflected).
void fixOggPages(std::vector<std::uint8_t>& b) {
    std::size_t at = 0;
    while (at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0) {
        const std::size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) return;
        std::size_t size = 27 + segments;
        for (std::size_t s = 0; s < segments; ++s)
            size += b[at + 27 + s];
        if (at + size > b.size()) return;
        std::uint32_t c = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint8_t v = i >= 22 && i < 26 ? 0 : b[at + i];
            c ^= std::uint32_t(v) << 24;
            for (int k = 0; k < 8; ++k)
                c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
        }
        for (int i = 0; i < 4; ++i)
            b[at + 22 + std::size_t(i)] = std::uint8_t(c >> (8 * i));
        at += size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace curbside;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    std::string error;
    if (data[0] % 2 == 0) {
        fixPngChunks(bytes);
        const auto& root = fuzz::fuzzContentRoot();
        {
            std::ofstream out(root / "fuzz/Picture.png", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        Log log;
        log.setEcho(false);
        Content content(root, log);
        content.sprite("fuzz/Picture", error);
    } else {
        fixOggPages(bytes);
        ClipDecoder::decode(bytes, "fuzz", error);
    }
    return 0;
}
