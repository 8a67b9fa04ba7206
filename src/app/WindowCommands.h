#pragma once

#include <string>

#include "app/ScriptCommand.h"

namespace curbside {

class GameObject;
class ScriptSession;

/// The script commands of the game's window (docs/AUTOMATION.md, "In the window"): `window`
/// sets its size before launch (headless runs lay the interface out for it); `pointer` and
/// `resize`, which recordings write, work headless too, on that layout; the rest need the
/// window and are script errors headless.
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
    /// `pointer down|move|up mouse|FINGER X Y`: the router's own calls, the window's or a
    /// headless one's
    static void pointer(ScriptSession& session, const ScriptCommand::Words& words);
    /// `resize W H`: the window (headless, the layout) takes a new size
    static void resize(ScriptSession& session, const ScriptCommand::Words& words);
    /// `pad attach` / `pad axis NAME VALUE` / `pad button NAME down|up` / `pad detach`: SDL's
    /// virtual game controller, read as a player's pad
    static void pad(ScriptSession& session, const ScriptCommand::Words& words);
    /// `ask-erase`: the window's erase question opens, as Ctrl+Shift+Delete opens it
    static void askErase(ScriptSession& session, const ScriptCommand::Words& words);
    /// `expect drawn TARGET true|false`: the last frame drew the object
    static void expectDrawn(ScriptSession& session, const ScriptCommand::Words& words);
    /// `expect onscreen TARGET X Y W H`: the element's rectangle in window pixels, to a pixel
    static void expectOnscreen(ScriptSession& session, const ScriptCommand::Words& words);
    /// What `print TARGET` adds for an interface element in the window: " rect=X,Y,W,H" in
    /// window pixels; "" headless or for any other object.
    static std::string rectSuffix(ScriptSession& session, const GameObject& object);
};

}  // namespace curbside
