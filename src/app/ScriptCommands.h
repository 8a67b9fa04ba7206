#pragma once

#include "app/ScriptCommand.h"

namespace curbside {

class ScriptSession;

/// The commands of the script language, one handler each, found by name (docs/AUTOMATION.md).
/// `host`, `pref`, `frametime` and `launch` may come before launch; every other command,
/// and any unknown word, then asks for a launched app first.
class ScriptCommands {
  public:
    /// Plays one line's words; throws a ScriptError when the line is wrong or cannot be played.
    static void execute(ScriptSession& session, const ScriptCommand::Words& words);
};

}  // namespace curbside
