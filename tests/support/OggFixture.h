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

    /// The comment header: no vendor, no comments (or a count of `claimed` comments, with none
    /// there).
    static std::string comment(std::uint32_t claimed = 0) {
        std::string p("\x03vorbis", 7);
        le32(p, 0);
        le32(p, claimed);
        p.push_back(1);
        return p;
    }

    /// A setup header of the fewest parts Vorbis allows: one codebook of two one-bit words,
    /// one floor (type 1, no partitions), one residue, one mapping, one mode.
    static std::string setup() {
        Bits b = setupStart();
        b.put(1, 16).put(2, 24);                               // codebook: dimensions, entries
        b.put(0, 1).put(0, 1);                                 // not ordered, not sparse
        b.put(0, 5).put(0, 5);                                 // both words 1 bit long
        b.put(0, 4);                                           // no lookup table
        b.put(0, 6).put(0, 16);                                // one time transform, unused
        b.put(0, 6).put(1, 16).put(0, 5).put(0, 2).put(4, 4);  // floor 1
        b.put(0, 6).put(0, 16).put(0, 24).put(0, 24).put(0, 24).put(0, 6).put(0, 8).put(0, 3).put(
            0, 1);  // residue 0, empty
        b.put(0, 6).put(0, 16).put(0, 1).put(0, 1).put(0, 2).put(0, 8).put(0, 8).put(0, 8);
        b.put(0, 6).put(0, 1).put(0, 16).put(0, 16).put(0, 8);  // mode
        b.put(1, 1);                                            // framing
        return b.bytes;
    }

    /// A setup header whose one codebook is sparse, `entries` long, and breaks off at its first
    /// entry (a codeword 32 bits long, which Vorbis does not allow): the decoder gives up in the
    /// middle of building the codebook's tables.
    static std::string brokenSetup(std::uint32_t entries) {
        Bits b = setupStart();
        b.put(1, 16).put(entries, 24);
        b.put(0, 1).put(1, 1);   // not ordered, sparse
        b.put(1, 1).put(31, 5);  // the first entry present, 31 + 1 bits long
        b.put(0, 64);
        return b.bytes;
    }

    /// A stream of the three headers and no audio, on two pages; `ended`: the second page ends
    /// the stream, as a whole file's last page does; `comments`: the comment header.
    static std::string headersOnly(const std::string& setup, bool ended = true,
                                   const std::string& comments = comment()) {
        return page({identification()}, kFirst, 0) + page({comments, setup}, ended ? kLast : 0, 1);
    }

  private:
    /// Bits packed from the lowest of each byte up, as Vorbis packs its headers.
    struct Bits {
        std::string bytes;
        int used = 8;  ///< bits filled in the last byte
        Bits& put(std::uint64_t value, int count) {
            for (int i = 0; i < count; ++i) {
                if (used == 8) {
                    bytes.push_back(0);
                    used = 0;
                }
                if (i < 64 && (value >> i) & 1) bytes.back() = char(bytes.back() | (1 << used));
                ++used;
            }
            return *this;
        }
    };

    /// The setup header's packet type and name, then one codebook's sync pattern.
    static Bits setupStart() {
        Bits b;
        for (char ch : std::string("\x05vorbis", 7))
            b.put(std::uint8_t(ch), 8);
        b.put(0, 8);          // one codebook
        b.put(0x564342, 24);  // its sync pattern, "BCV"
        return b;
    }

    static void le32(std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char(v >> (8 * i)));
    }
};

}  // namespace curbside::test
