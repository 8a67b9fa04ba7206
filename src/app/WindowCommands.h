#pragma once

#include "app/ScriptCommand.h"

namespace curbside {

class ScriptSession;

/// The script commands of the game's window (docs/AUTOMATION.md, "In the window"): `window`
/// sets its size before launch (headless runs ignore it), `screenshot` and `click` need the
/// window and are script errors headless.
class WindowCommands {
  public:
    /// `window W H`
    static void window(ScriptSession& session, const ScriptCommand::Words& words);
    /// `screenshot FILE`
    static void screenshot(ScriptSession& session, const ScriptCommand::Words& words);
    /// `click X Y`
    static void click(ScriptSession& session, const ScriptCommand::Words& words);
};

}  // namespace curbside
