/*
 * Reads a clip's whole file into memory and picks the decoder from the first four bytes: "OggS"
 * goes to stb_vorbis, anything else to WavFile, which words its own errors. Both ways end in
 * 16-bit interleaved samples held by a shared PcmSound.
 */
#include "platform/audio/ClipDecoder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/WavFile.h"
#include "platform/content/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace curbside {

std::shared_ptr<const PcmSound> ClipDecoder::decode(const AudioClip& clip, std::string& error) {
    if (clip.file().empty()) return nullptr;
    const std::string name = clip.file().string();
    std::ifstream in(clip.file(), std::ios::binary);
    if (!in) {
        error = name + ": cannot be read";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        int channels = 0, rate = 0;
        short* out = nullptr;
        // Gives the frames per channel, or a negative number on failure. The samples come in a
        // malloc'd block that the caller must free, which both paths below do.
        int frames =
            stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &out);
        if (frames < 0 || !out) {
            std::free(out);
            error = name + ": not a playable Ogg Vorbis stream";
            return nullptr;
        }
        auto pcm = std::make_shared<PcmSound>();
        pcm->channels = channels;
        pcm->sampleRate = rate;
        // A frame holds one sample for each channel, so 1000 stereo frames are 2000 shorts.
        pcm->samples.assign(out, out + std::size_t(frames) * std::size_t(channels));
        std::free(out);
        if (channels != 1 && channels != 2) {
            error = name + ": " + std::to_string(channels) + " channels (mono or stereo only)";
            return nullptr;
        }
        return pcm;
    }
    auto pcm = WavFile::parse(bytes, name, error);
    if (!pcm) return nullptr;
    return std::make_shared<PcmSound>(std::move(*pcm));
}

}  // namespace curbside
