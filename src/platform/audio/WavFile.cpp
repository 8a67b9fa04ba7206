/*
 * Turns WAV bytes into 16-bit samples and back. read() loads a whole file into memory and hands it
 * to parse(), which walks the chunks, noting the format fields and where the samples lie, and
 * converts only after the walk, so the format and data chunks may come in either order. write()
 * builds the complete file in memory before it opens the target. A sound can come back together
 * with a message in error, so callers need to look at both.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace curbside {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

std::int16_t sampleAt(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        // clamp lets NaN through and lround has no defined result for it, so it becomes silence.
        if (!(f == f)) f = 0;  // NaN
        return std::int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives
            // 32512.
            return std::int16_t((int(p[0]) - 128) << 8);
        case 16:
            return std::int16_t(le16(p));
        case 24:
            // The low byte comes first, so skipping it keeps the top 16 bits: bytes 56 34 12 (hex)
            // give 0x1234. The 32-bit case skips two bytes the same way.
            return std::int16_t(le16(p + 1));
        default:
            return std::int16_t(le16(p + 2));
    }
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

}  // namespace

std::optional<PcmSound> WavFile::parse(std::span<const std::uint8_t> b, const std::string& name,
                                       std::string& error) {
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return std::nullopt;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0, dataClaimed = 0;
    std::size_t at = 12;
    // Eight bytes must remain for a chunk's name and size; this also keeps b.size() - body below
    // from wrapping.
    while (at + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + at;
        std::size_t size = le32(chunk + 4);
        std::size_t body = at + 8;
        std::size_t avail = std::min(size, b.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) return fail("the format chunk is cut short");
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            if (format == kExtensible) {
                if (avail < 40) return fail("the extensible format chunk is cut short");
                format = le16(chunk + 8 + 24);  // the sub-format's first two bytes
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A recorder that died leaves a size past the end: what is there plays, and the
            // file is reported cut short.
            data = b.data() + body;
            dataSize = avail;
            dataClaimed = size;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 moves on
        // by 8 + 5 + 1 = 14. The claimed size counts here, not avail, so a chunk that runs past
        // the end finishes the walk.
        at = body + size + (size & 1);
    }
    if (!format) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    bool isFloat = format == kFloat;
    if (format != kPcm && !isFloat)
        return fail("sample format " + std::to_string(format) +
                    " is not PCM (only uncompressed WAV files play)");
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail(std::to_string(bits) + "-bit samples are not supported (8, 16, 24, 32)");
    if (channels != 1 && channels != 2)
        return fail(std::to_string(channels) + " channels (mono or stereo only)");
    if (rate < 1000 || rate > 192000) return fail("sample rate " + std::to_string(rate) + " Hz");
    PcmSound pcm;
    pcm.channels = channels;
    pcm.sampleRate = int(rate);
    std::size_t step = bits / 8;
    // Keeps whole frames only: 11 bytes of 16-bit stereo hold 5 whole samples, hence 2 frames or 4
    // samples. The checks above guarantee that step and channels are not zero.
    std::size_t count = dataSize / step / channels * channels;
    pcm.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        pcm.samples[i] = sampleAt(data + i * step, bits, isFloat);
    // The samples are still returned. error is written only here and in fail(), so a caller that
    // tests it after a success must pass it in empty.
    if (dataClaimed > dataSize)
        error = name + ": cut short (its data chunk gives " + std::to_string(dataClaimed) +
                " bytes, the file holds " + std::to_string(dataSize) + ")";
    return pcm;
}

std::optional<PcmSound> WavFile::read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    return parse(bytes, file.string(), error);
}

bool WavFile::write(const std::filesystem::path& file, std::span<const std::int16_t> samples,
                    int channels, int sampleRate) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 36 is WAVE (4), the format chunk (24) and
    // the data chunk's header (8). With 100 samples it is 236, in a file of 244 bytes.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, kPcm);
    put16(out, std::uint16_t(channels));
    put32(out, std::uint32_t(sampleRate));
    put32(out, std::uint32_t(sampleRate * channels * 2));
    put16(out, std::uint16_t(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(f);
}

}  // namespace curbside
