#include "platform/content/PngFile.h"

namespace curbside {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t be32(std::string_view bytes, std::size_t at) {
    return std::uint32_t((unsigned char)bytes[at]) << 24 |
           std::uint32_t((unsigned char)bytes[at + 1]) << 16 |
           std::uint32_t((unsigned char)bytes[at + 2]) << 8 |
           std::uint32_t((unsigned char)bytes[at + 3]);
}

}  // namespace

std::optional<PngFile::Size> PngFile::size(std::string_view bytes) {
    // The signature, then IHDR: its length (13), its type, width and height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return Size{be32(bytes, 16), be32(bytes, 20)};
}

}  // namespace curbside
