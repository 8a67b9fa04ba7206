/*
 * Looks a command up by name in a table and runs it once the line's word count fits. dispatch
 * finds the entry, play tests its bit mask and hands the whole line to the handler; a failure of
 * either leaves as ScriptError.
 */
#include "app/ScriptCommand.h"

#include <algorithm>
#include <string>

#include "app/ScriptError.h"

namespace curbside {

const ScriptCommand* ScriptCommand::find(std::span<const ScriptCommand> table,
                                         std::string_view name) {
    for (const ScriptCommand& c : table)
        if (c.name == name) return &c;
    return nullptr;
}

void ScriptCommand::dispatch(std::span<const ScriptCommand> table, std::size_t at, const char* kind,
                             ScriptSession& session, const Words& words) {
    const std::string& name = words[at].text;
    const ScriptCommand* c = find(table, name);
    if (!c) throw ScriptError{"unknown " + std::string(kind) + " \"" + name + "\""};
    c->play(session, words);
}

void ScriptCommand::play(ScriptSession& session, const Words& words) const {
    // A line of 70 words tests bit 63; shifting by 64 or more would be undefined.
    std::size_t n = std::min<std::size_t>(words.size(), 63);
    if (!((wordCounts >> n) & 1)) throw ScriptError{std::string("usage: ") + usage};
    run(session, words);
}

}  // namespace curbside
