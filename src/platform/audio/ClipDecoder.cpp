/*
 * Turns a sound file's bytes into 16-bit samples. The whole file is read into memory, and its
 * first four bytes choose the path: "OggS" goes through the page check and then stb_vorbis,
 * anything else to the WAV parser. Failure is a null result with the reason in `error`, but a
 * stream cut short can return samples and a message together, so callers must judge success by the
 * pointer.
 */
#include "platform/audio/ClipDecoder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/audio/OggFile.h"
#include "platform/audio/VorbisHeap.h"
#include "platform/audio/WavFile.h"
#include "platform/content/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace curbside {

namespace {

/// What stb_vorbis's error code says of the file.
std::string vorbisFault(int code, bool outOfBudget) {
    // The budget is tested before the code, so that running into the heap's own limit is not
    // reported as a general decoder error. Shifting by 20 turns bytes into MB.
    if (outOfBudget)
        return "its tables would take more than " + std::to_string(VorbisHeap::kBudget >> 20) +
               " MB";
    switch (code) {
        case VORBIS_need_more_data:
        case VORBIS_unexpected_eof:
            return "cut short in its headers";
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_too_many_channels:
            return "too many channels (mono or stereo only)";
        case VORBIS_feature_not_supported:
            return "it uses a feature the game does not play (floor 0)";
        case VORBIS_invalid_setup:
            return "its setup header is damaged";
        case VORBIS_invalid_first_page:
        case VORBIS_bad_packet_type:
            return "its first page is not a Vorbis header";
        case VORBIS_ogg_skeleton_not_supported:
            return "an Ogg skeleton stream (plain Vorbis only)";
        default:
            return "its Ogg pages are damaged (stb_vorbis error " + std::to_string(code) + ")";
    }
}

/// The samples of an Ogg Vorbis file, or null with `error` set.
std::shared_ptr<PcmSound> decodeVorbis(std::span<const std::uint8_t> bytes, const std::string& name,
                                       std::string& error) {
    // Everything stb_vorbis takes from here on goes back when this heap closes.
    VorbisHeap heap;
    auto refuse = [&](const std::string& why) {
        error = name + ": not a playable Ogg Vorbis stream: " + why;
        return nullptr;
    };
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return refuse("a file of more than 2 GB");
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
    if (!v) return refuse(vorbisFault(code, heap.exhausted()));
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(v);
        error = name + ": " + std::to_string(info.channels) + " channels (mono or stereo only)";
        return nullptr;
    }
    auto pcm = std::make_shared<PcmSound>();
    pcm->channels = info.channels;
    pcm->sampleRate = int(info.sample_rate);
    // A few bytes a packet can claim thousands of samples: a file longer than any clip of the
    // game's is refused before it fills the memory.
    const std::size_t most =
        std::size_t(ClipDecoder::kMaxSeconds) * info.sample_rate * info.channels;
    // A Vorbis block is at most 8192 samples and a frame yields at most half of that, so 4096 per
    // channel holds any frame whole. The call takes the buffer size in shorts but returns frames
    // per channel, hence the multiplication by channels below.
    std::vector<short> block(4096 * std::size_t(info.channels));
    while (true) {
        int frames = stb_vorbis_get_frame_short_interleaved(v, info.channels, block.data(),
                                                            int(block.size()));
        if (frames <= 0) break;
        pcm->samples.insert(pcm->samples.end(), block.begin(),
                            block.begin() + std::ptrdiff_t(frames) * info.channels);
        // The limit counts samples of all channels: 600 s of 44100 Hz stereo is 52,920,000. It is
        // tested after each block, so the excess held is at most one block.
        if (pcm->samples.size() > most) {
            stb_vorbis_close(v);
            error = name + ": longer than " + std::to_string(ClipDecoder::kMaxSeconds / 60) +
                    " minutes";
            return nullptr;
        }
    }
    stb_vorbis_close(v);
    return pcm;
}

}  // namespace

// An empty file gives an empty vector, not nullopt, which is kept for a file that cannot be
// opened.
std::optional<std::vector<std::uint8_t>> ClipDecoder::read(const std::filesystem::path& file,
                                                           std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
}

// A clip without a file returns null and leaves `error` untouched, so a null result with no
// message means silence, not failure.
std::shared_ptr<const PcmSound> ClipDecoder::decode(const AudioClip& clip, std::string& error) {
    if (clip.file().empty()) return nullptr;
    auto bytes = read(clip.file(), error);
    return bytes ? decode(*bytes, clip.file().string(), error) : nullptr;
}

std::shared_ptr<const PcmSound> ClipDecoder::decode(std::span<const std::uint8_t> bytes,
                                                    const std::string& name, std::string& error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        // A damaged page would decode as noise: refused. A stream cut short plays its part.
        OggFile::Fault fault = OggFile::check(bytes);
        if (!fault.text.empty() && !fault.cutShort) {
            error = name + ": not a playable Ogg Vorbis stream: " + fault.text;
            return nullptr;
        }
        auto pcm = decodeVorbis(bytes, name, error);
        // Only a cut-short fault gets this far. With samples, the message is a warning beside
        // them; without, it replaces the decoder's own reason, since the cut explains more.
        if (!fault.text.empty())
            error = pcm ? name + ": " + fault.text
                        : name + ": not a playable Ogg Vorbis stream: " + fault.text;
        return pcm;
    }
    auto pcm = WavFile::parse(bytes, name, error);
    if (!pcm) return nullptr;
    return std::make_shared<PcmSound>(std::move(*pcm));
}

}  // namespace curbside
