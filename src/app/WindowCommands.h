#pragma once

#include "app/ScriptCommand.h"

namespace curbside {

class ScriptSession;

/// The script commands of the game's window (docs/AUTOMATION.md, "In the window"): `window`
/// sets its size before launch (headless runs ignore it); the rest need the window and are
/// script errors headless.
class WindowCommands {
  public:
    /// `window W H`
    static void window(ScriptSession& session, const ScriptCommand::Words& words);
    /// `screenshot FILE`
    static void screenshot(ScriptSession& session, const ScriptCommand::Words& words);
    /// `click X Y`
    static void click(ScriptSession& session, const ScriptCommand::Words& words);
    /// `mouse down X Y` / `mouse move X Y` / `mouse up`: the left button held and dragged
    static void mouse(ScriptSession& session, const ScriptCommand::Words& words);
    /// `touch down ID X Y` / `touch move ID X Y` / `touch up ID`: fingers 0 to 9
    static void touch(ScriptSession& session, const ScriptCommand::Words& words);
};

}  // namespace curbside
