#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace curbside::test {

/// Bytes of small Ogg Vorbis files: pages round whole packets, with their checksums, and the
/// headers of a mono 8 kHz stream, so that a test can damage exactly the part it means to.
struct OggFixture {
    static constexpr int kFirst = 2, kLast = 4;  ///< a page's flags: begins, ends the stream

    /// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting from 0.
    static std::uint32_t crc(std::string_view bytes) {
        std::uint32_t c = 0;
        for (unsigned char ch : bytes) {
            c ^= std::uint32_t(ch) << 24;
            for (int k = 0; k < 8; ++k)
                c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
        }
        return c;
    }

    /// One page holding these packets whole (each laced in 255-byte segments).
    static std::string page(const std::vector<std::string>& packets, int flags,
                            std::uint32_t sequence) {
        std::string lacing;
        std::string body;
        for (const std::string& p : packets) {
            std::size_t left = p.size();
            for (; left >= 255; left -= 255)
                lacing.push_back(char(255));
            lacing.push_back(char(left));
            body += p;
        }
        std::string out = "OggS";
        out.push_back(0);  // version
        out.push_back(char(flags));
        out.append(8, '\0');    // granule position
        le32(out, 0x43757262);  // stream serial
        le32(out, sequence);
        le32(out, 0);  // checksum, filled below
        out.push_back(char(lacing.size()));
        out += lacing + body;
        std::uint32_t sum = crc(out);
        for (int i = 0; i < 4; ++i)
            out[22 + i] = char(sum >> (8 * i));
        return out;
    }

    /// The identification header: mono, 8000 frames a second, blocks of 256 samples.
    static std::string identification() {
        std::string p("\x01vorbis", 7);
        le32(p, 0);  // version
        p.push_back(1);
        le32(p, 8000);
        p.append(12, '\0');  // bit rates
        p.push_back(char(0x88));
        p.push_back(1);  // framing
        return p;
    }

    /// The comment header: no vendor, no comments.
    static std::string comment() {
        std::string p("\x03vorbis", 7);
        le32(p, 0);
        le32(p, 0);
        p.push_back(1);
        return p;
    }

    /// A setup header whose one codebook is sparse, `entries` long, and breaks off at its first
    /// entry (a codeword 32 bits long, which Vorbis does not allow): the decoder gives up in the
    /// middle of building the codebook's tables.
    static std::string brokenSetup(std::uint32_t entries) {
        std::string p("\x05vorbis", 7);
        p.push_back(0);                   // one codebook
        p += "BCV";                       // its sync pattern
        p += std::string("\x01\x00", 2);  // dimensions
        p.push_back(char(entries));
        p.push_back(char(entries >> 8));
        p.push_back(char(entries >> 16));
        // Bits from the lowest: not ordered, sparse, the first entry present, length 31 + 1.
        p.push_back(char(0xFE));
        p.append(8, '\0');
        return p;
    }

    /// A stream of the three headers and no audio, on two pages.
    static std::string headersOnly(const std::string& setup) {
        return page({identification()}, kFirst, 0) + page({comment(), setup}, kLast, 1);
    }

  private:
    static void le32(std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char(v >> (8 * i)));
    }
};

}  // namespace curbside::test
