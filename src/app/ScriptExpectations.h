#pragma once

#include "app/ScriptCommand.h"

namespace curbside {

class ScriptSession;

/// The `expect` commands, one handler each, found by their second word (docs/AUTOMATION.md).
/// One that does not hold is reported as a failure and the script goes on; a wrong line is a
/// ScriptError.
class ScriptExpectations {
  public:
    /// Plays `expect WHAT ...`.
    static void play(ScriptSession& session, const ScriptCommand::Words& words);
};

}  // namespace curbside
