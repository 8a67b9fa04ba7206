#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace curbside {

/// The log lines of a session that a replay of it writes again, counted and hashed (64-bit
/// FNV-1a over each line and a line break), so that a recording can say in one short line what
/// its log held up to a point and a replay can tell whether its own log is the same.
class LogDigest {
  public:
    /// Whether a replay writes `text` too: not the sound's, the stores' and the settings
    /// file's lines, which name this machine's sound device, data folder and settings, nor an
    /// empty one or one a script line cannot hold.
    static bool replayable(std::string_view text);

    /// Takes the line in when it is replayable.
    void add(std::string_view text);
    std::uint64_t lines() const { return lines_; }
    std::uint64_t hash() const { return hash_; }
    /// The hash as 16 lower-case hexadecimal digits.
    std::string hex() const;
    /// The same, appended.
    void appendHex(std::string& to) const;

    bool operator==(const LogDigest&) const = default;

  private:
    static constexpr std::uint64_t kOffset = 0xcbf29ce484222325u;
    static constexpr std::uint64_t kPrime = 0x100000001b3u;

    std::uint64_t lines_ = 0;
    std::uint64_t hash_ = kOffset;
};

}  // namespace curbside
