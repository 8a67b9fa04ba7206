#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/ScriptLexer.h"

namespace curbside {

class ScriptSession;

/// One entry of a command table: a name, the word counts the command takes and the handler
/// that plays it. Commands with words of their own (`host channel`, `expect scene`) have a
/// table of their own, looked up by their second word.
struct ScriptCommand {
    using Words = std::vector<ScriptLexer::Token>;
    /// Plays the line's words (all of them, the command's own name first).
    using Handler = void (*)(ScriptSession& session, const Words& words);

    std::string_view name;
    /// Bit n set: the command takes a line of n words in all (`expect scene NAME` is 3); the
    /// top bit stands for that many words or more.
    std::uint64_t wordCounts;
    const char* usage;  ///< shown as "usage: ..." when the count does not fit
    Handler run;

    static constexpr std::uint64_t takes(std::size_t n) { return std::uint64_t{1} << n; }
    static constexpr std::uint64_t takesAtLeast(std::size_t n) { return ~std::uint64_t{0} << n; }

    /// The entry named `name`, or null.
    static const ScriptCommand* find(std::span<const ScriptCommand> table, std::string_view name);
    /// Plays the entry that words[at] names; throws "unknown KIND \"NAME\"" when there is
    /// none.
    static void dispatch(std::span<const ScriptCommand> table, std::size_t at, const char* kind,
                         ScriptSession& session, const Words& words);

    /// Throws the usage unless the line has a count of words the command takes, then runs it.
    void play(ScriptSession& session, const Words& words) const;
};

}  // namespace curbside
