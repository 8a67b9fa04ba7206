/*
 * Streams 16-bit samples to a WAV file whose length is not known in advance. open() writes a
 * complete 44-byte header, write() appends and counts the bytes, and close() seeks back to put the
 * real sizes in. The first failed write sets failed_, which turns later writes into nothing and
 * makes that file's close() return false; open() clears it for the next file.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <bit>

namespace curbside {

namespace {

constexpr std::uint64_t kMaxChunkSize = 0xFFFFFFFFu;
constexpr std::streamoff kRiffSizeAt = 4, kDataSizeAt = 40;

void put16(char* to, std::uint16_t v) {
    to[0] = char(v & 0xFF);
    to[1] = char(v >> 8);
}

void put32(char* to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        to[i] = char((v >> (8 * i)) & 0xFF);
}

}  // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::filesystem::path& file, int channels, int sampleRate) {
    close();
    dataBytes_ = 0;
    failed_ = false;
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) return false;
    // The sizes say "to the end of the file" until close() writes them: a writer that dies
    // leaves a file that reads as far as it got.
    std::array<char, 44> h{};
    auto text = [&](std::size_t at, const char* four) {
        for (int i = 0; i < 4; ++i)
            h[at + std::size_t(i)] = four[i];
    };
    text(0, "RIFF");
    put32(&h[4], std::uint32_t(kMaxChunkSize));
    text(8, "WAVE");
    text(12, "fmt ");
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], std::uint16_t(channels));
    put32(&h[24], std::uint32_t(sampleRate));
    put32(&h[28], std::uint32_t(sampleRate * channels * 2));
    put16(&h[32], std::uint16_t(channels * 2));
    put16(&h[34], 16);
    text(36, "data");
    put32(&h[40], std::uint32_t(kMaxChunkSize));
    out_.write(h.data(), std::streamsize(h.size()));
    if (!out_) {
        out_.close();
        return false;
    }
    return true;
}

void WavWriter::write(std::span<const std::int16_t> samples) {
    if (!out_.is_open() || failed_ || samples.empty()) return;
    // Here samples in memory already have the file's byte order and go out in one piece; otherwise
    // they are reordered through a buffer of 2048 samples.
    if constexpr (std::endian::native == std::endian::little) {
        out_.write(reinterpret_cast<const char*>(samples.data()),
                   std::streamsize(samples.size_bytes()));
    } else {
        std::array<char, 4096> bytes;
        for (std::size_t i = 0; i < samples.size();) {
            std::size_t n = std::min(samples.size() - i, bytes.size() / 2);
            for (std::size_t k = 0; k < n; ++k)
                put16(&bytes[2 * k], std::uint16_t(samples[i + k]));
            out_.write(bytes.data(), std::streamsize(2 * n));
            i += n;
        }
    }
    if (!out_)
        failed_ = true;
    else
        dataBytes_ += samples.size_bytes();
}

bool WavWriter::close() {
    if (!out_.is_open()) return true;
    // After a failed write the sizes stay as open() left them, so the file still reads up to its
    // end.
    if (!failed_) {
        char size[4];
        // Capped in 64 bits before narrowing: a total of 5,000,000,000 becomes 0xFFFFFFFF, where a
        // bare cast would wrap to 705,032,704.
        put32(size, std::uint32_t(std::min(dataBytes_ + 36, kMaxChunkSize)));
        out_.seekp(kRiffSizeAt);
        out_.write(size, 4);
        put32(size, std::uint32_t(std::min(dataBytes_, kMaxChunkSize)));
        out_.seekp(kDataSizeAt);
        out_.write(size, 4);
        out_.flush();
        if (!out_) failed_ = true;
    }
    out_.close();
    // Closing can itself fail, so the stream is asked once more before success is reported.
    if (out_.fail()) failed_ = true;
    return !failed_;
}

}  // namespace curbside
