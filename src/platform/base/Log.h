#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

/// The engine's diagnostic log. Two levels only: information and error.
/// Every line is kept (scripts and tests read them back with a cursor) unless keeping is
/// switched off, as a long real-time run does, and, unless echo is switched off, written to
/// standard error as it happens.
class Log {
  public:
    enum class Level : std::uint8_t { Info, Error };

    struct Line {
        Level level;
        std::string text;
    };

    void info(std::string_view text) { write(Level::Info, text); }
    void error(std::string_view text) { write(Level::Error, text); }
    void write(Level level, std::string_view text);

    /// Echo to standard error (default on). Information lines are written as they are,
    /// error lines with an "error: " prefix.
    void setEcho(bool echo) { echo_ = echo; }
    /// Keep the lines for reading back (default on). Off, a line is only echoed.
    void setKeep(bool keep) { keep_ = keep; }

    const std::vector<Line>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }

    /// Index of the first line at or after `from` whose text is exactly `text`, or npos.
    std::size_t find(std::string_view text, std::size_t from = 0) const;
    /// Whether any line at or after `from` contains `fragment`.
    bool contains(std::string_view fragment, std::size_t from = 0) const;

    void clear() { lines_.clear(); }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  private:
    std::vector<Line> lines_;
    bool echo_ = true;
    bool keep_ = true;
};

}  // namespace curbside
