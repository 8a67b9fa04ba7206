/*
 * Carries out the script commands that need or describe the game window: mouse, touch, pointer,
 * pad, click, resize, window, screenshot, ask-erase and two `expect` checks. The public methods at
 * the end are the entry points; four of them pass their words to a table of actions, whose
 * handlers sit in the unnamed namespace. Pointer input goes to the session and pad input to the
 * window's own pads, followed by a pump. Wrong words and a missing window throw ScriptError, while
 * an `expect` that does not hold goes to session.fail().
 */
#include "app/WindowCommands.h"

#include <cmath>
#include <vector>

#include "app/ScriptError.h"
#include "app/ScriptSession.h"
#include "platform/core/GameObject.h"
#include "platform/core/Value.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Screenshot.h"

namespace curbside {

namespace {

// Window sizes a script may ask for, in pixels.
constexpr int kMinSize = 64, kMaxSize = 4096;

int pixels(const ScriptLexer::Token& word, const char* what) {
    auto n = ScriptLexer::parseInt(word.text);
    if (!n)
        throw ScriptError{std::string(what) + " takes a whole number of pixels, got \"" +
                          word.text + "\""};
    return static_cast<int>(*n);
}

// Turns the session's window pointer, null without a window, into a reference or a ScriptError
// that names the command. Handlers call it before they act, so a headless script gets this message
// and no half-done input.
GameWindow& needWindow(ScriptSession& session, const char* command) {
    if (!session.window())
        throw ScriptError{std::string(command) +
                          " needs the window (run the script without --headless)"};
    return *session.window();
}

float coordinate(const ScriptLexer::Token& word, const char* what) {
    return float(ScriptLexer::number(word, what));
}

// A finger's script id (0 to 9) as the router's pointer: the mouse is pointer 0.
int finger(const ScriptLexer::Token& word) {
    // Pointer 0 is the mouse, so finger 0 becomes pointer 1 and finger 3 pointer 4. One of the
    // kPointers places is thereby taken, which makes kPointers - 2 the highest finger accepted.
    auto n = ScriptLexer::parseInt(word.text);
    if (!n || *n < 0 || *n >= PointerRouter::kPointers - 1)
        throw ScriptError{"touch takes a finger from 0 to " +
                          std::to_string(PointerRouter::kPointers - 2) + ", got \"" + word.text +
                          "\""};
    return 1 + int(*n);
}

// Pointer actions take effect from the next frame, as the window's own events do. They go
// through the session, which records them.
void pointerDown(ScriptSession& session, int pointer, float x, float y) {
    // The move goes first, so that the pointer is already at the spot when the press arrives, as
    // with a real mouse. A recording therefore gets two events for one `mouse down`.
    session.pointerMove(pointer, x, y);
    session.pointerDown(pointer, x, y);
}

void mouseDown(ScriptSession& session, const ScriptCommand::Words& w) {
    needWindow(session, "mouse");
    pointerDown(session, PointerRouter::kMouse, coordinate(w[2], "mouse x"),
                coordinate(w[3], "mouse y"));
}

void mouseMove(ScriptSession& session, const ScriptCommand::Words& w) {
    needWindow(session, "mouse");
    session.pointerMove(PointerRouter::kMouse, coordinate(w[2], "mouse x"),
                        coordinate(w[3], "mouse y"));
}

void mouseUp(ScriptSession& session, const ScriptCommand::Words&) {
    needWindow(session, "mouse");
    // `mouse up` has no X Y: the release uses the position the session holds for the mouse, so a
    // drag ends where the last move left it.
    session.pointerUp(PointerRouter::kMouse, session.pointerX(PointerRouter::kMouse),
                      session.pointerY(PointerRouter::kMouse));
}

void touchDown(ScriptSession& session, const ScriptCommand::Words& w) {
    needWindow(session, "touch");
    pointerDown(session, finger(w[2]), coordinate(w[3], "touch x"), coordinate(w[4], "touch y"));
}

void touchMove(ScriptSession& session, const ScriptCommand::Words& w) {
    needWindow(session, "touch");
    session.pointerMove(finger(w[2]), coordinate(w[3], "touch x"), coordinate(w[4], "touch y"));
}

void touchUp(ScriptSession& session, const ScriptCommand::Words& w) {
    needWindow(session, "touch");
    // Read once, because the same id both looks up the finger's position and releases it.
    int id = finger(w[2]);
    session.pointerUp(id, session.pointerX(id), session.pointerY(id));
}

// `pointer ACTION P X Y`: the mouse (`mouse`) or finger P (0 to 9), headless too.
int pointerOf(const ScriptLexer::Token& word) {
    // Only the bare word means the mouse. Quoted words are refused altogether here, so \"mouse\"
    // and \"3\" in quotes both end in the error below.
    if (!word.quoted && word.text == "mouse") return PointerRouter::kMouse;
    auto n = ScriptLexer::parseInt(word.text);
    if (word.quoted || !n || *n < 0 || *n >= PointerRouter::kPointers - 1)
        throw ScriptError{"pointer takes mouse or a finger from 0 to " +
                          std::to_string(PointerRouter::kPointers - 2) + ", got \"" + word.text +
                          "\""};
    return 1 + int(*n);
}

// Passes on the press alone, without the move that `mouse down` puts before it: one `pointer` line
// is one session call, with exactly the coordinates written.
void pointerDownAt(ScriptSession& session, const ScriptCommand::Words& w) {
    session.pointerDown(pointerOf(w[2]), coordinate(w[3], "pointer x"),
                        coordinate(w[4], "pointer y"));
}

void pointerMoveTo(ScriptSession& session, const ScriptCommand::Words& w) {
    session.pointerMove(pointerOf(w[2]), coordinate(w[3], "pointer x"),
                        coordinate(w[4], "pointer y"));
}

// Takes its own X Y, unlike `mouse up` and `touch up`, so the release may be somewhere other than
// the last move.
void pointerUpAt(ScriptSession& session, const ScriptCommand::Words& w) {
    session.pointerUp(pointerOf(w[2]), coordinate(w[3], "pointer x"),
                      coordinate(w[4], "pointer y"));
}

constexpr auto takes = ScriptCommand::takes;
// The counts include the command and the action: `mouse down X Y` is four words, with the action
// in w[1], X in w[2] and Y in w[3]. A handler that reads a further word needs a higher count here.
const ScriptCommand kMouse[] = {
    {"down", takes(4), "mouse down X Y", mouseDown},
    {"move", takes(4), "mouse move X Y", mouseMove},
    {"up", takes(2), "mouse up", mouseUp},
};
// One word more than the mouse's rows, for the finger in w[2]; the coordinates move up to w[3] and
// w[4].
const ScriptCommand kTouch[] = {
    {"down", takes(5), "touch down ID X Y", touchDown},
    {"move", takes(5), "touch move ID X Y", touchMove},
    {"up", takes(3), "touch up ID", touchUp},
};
const ScriptCommand kPointer[] = {
    {"down", takes(5), "pointer down mouse|FINGER X Y", pointerDownAt},
    {"move", takes(5), "pointer move mouse|FINGER X Y", pointerMoveTo},
    {"up", takes(5), "pointer up mouse|FINGER X Y", pointerUpAt},
};

// The script's pad, plugged in; its changes reach the game from the next frame, as the mouse's
// do: the window's pump (the same one a frame runs) hands them on at once.
GamePads& attachedPad(ScriptSession& session) {
    // Two separate errors: no window at all, or a window whose script pad was not attached yet.
    GamePads& pads = needWindow(session, "pad").pads();
    if (!pads.virtualAttached()) throw ScriptError{"no pad attached (use pad attach first)"};
    return pads;
}

void sendPad(ScriptSession& session) {
    // Uses the window without a null check: each caller has been through needWindow() by now,
    // directly or by attachedPad().
    session.window()->pump(session.engine(), false);
}

void padAttach(ScriptSession& session, const ScriptCommand::Words&) {
    std::string error;
    // Goes to the window's pads directly, since attachedPad() would throw before there is a pad to
    // find.
    if (!needWindow(session, "pad").pads().attachVirtual(error))
        throw ScriptError{"pad attach: " + error};
    sendPad(session);
}

void padDetach(ScriptSession& session, const ScriptCommand::Words&) {
    attachedPad(session).detachVirtual();
    sendPad(session);
}

void padAxis(ScriptSession& session, const ScriptCommand::Words& w) {
    GamePads& pads = attachedPad(session);
    double v = ScriptLexer::number(w[3], "pad axis");
    // Triggers rest at 0 and only go up, sticks go both ways: -0.5 is accepted for `leftx` and
    // refused for `triggerleft`. The range goes by the start of the name alone; whether such an
    // axis exists is settled by setVirtualAxis() below.
    bool trigger = w[2].text.starts_with("trigger");
    if (v < (trigger ? 0 : -1) || v > 1)
        throw ScriptError{"pad axis " + w[2].text + " goes from " + (trigger ? "0" : "-1") +
                          " to 1, got " + w[3].text};
    if (!pads.setVirtualAxis(w[2].text, float(v)))
        throw ScriptError{"unknown pad axis \"" + w[2].text +
                          "\" (leftx, lefty, triggerleft, triggerright)"};
    sendPad(session);
}

void padButton(ScriptSession& session, const ScriptCommand::Words& w) {
    GamePads& pads = attachedPad(session);
    const std::string& how = w[3].text;
    // Checked before the button is touched, since the comparison below would take any word other
    // than `down` as a release.
    if (how != "down" && how != "up")
        throw ScriptError{"pad button takes down or up, got \"" + how + "\""};
    if (!pads.setVirtualButton(w[2].text, how == "down"))
        throw ScriptError{"unknown pad button \"" + w[2].text + "\" (a, b, x, y, start, back)"};
    sendPad(session);
}

const ScriptCommand kPad[] = {
    {"attach", takes(2), "pad attach", padAttach},
    {"detach", takes(2), "pad detach", padDetach},
    {"axis", takes(4), "pad axis NAME VALUE", padAxis},
    {"button", takes(4), "pad button NAME down|up", padButton},
};

// The interface element's rectangle in window pixels, top left origin: the layout the
// renderer draws and the pointer hit-tests.
Rect windowRect(const GameWindow& window, const GameObject& object) {
    // The same fit serves both steps: it lays the element out on the canvas and then maps that
    // rectangle back to the window. It is made anew on each call, so a resize is taken into
    // account.
    CanvasScaler::Fit fit = CanvasScaler::fit(window.width(), window.height());
    return fit.toWindow(CanvasElements::canvasRect(object, fit));
}

std::string rectText(const Rect& r) {
    return formatFloat(r.x) + "," + formatFloat(r.y) + "," + formatFloat(r.width) + "," +
           formatFloat(r.height);
}

}  // namespace

// Gives an empty string without a window or for an object that has no RectTransform, so the caller
// can append the result as it is; otherwise it starts with its own space.
std::string WindowCommands::rectSuffix(ScriptSession& session, const GameObject& object) {
    if (!session.window() || !object.getComponent<RectTransform>()) return "";
    return " rect=" + rectText(windowRect(*session.window(), object));
}

void WindowCommands::expectDrawn(ScriptSession& session, const ScriptCommand::Words& w) {
    GameWindow& window = needWindow(session, "expect drawn");
    // A missing object throws here, even when the script expects `false`: not drawn is not the
    // same as not there.
    GameObject* o = session.paths().target(w[2].text);
    bool want = ScriptLexer::boolean(w[3]);
    bool drawn = window.renderer().drew(*o);
    if (drawn != want)
        session.fail(w[2].text + " drawn " + (want ? "true" : "false"), drawn ? "true" : "false");
}

void WindowCommands::expectOnscreen(ScriptSession& session, const ScriptCommand::Words& w) {
    GameWindow& window = needWindow(session, "expect onscreen");
    GameObject* o = session.paths().target(w[2].text);
    if (!o->getComponent<RectTransform>())
        throw ScriptError{"expect onscreen: " + w[2].text + " is not an interface element"};
    Rect want{coordinate(w[3], "x"), coordinate(w[4], "y"), coordinate(w[5], "width"),
              coordinate(w[6], "height")};
    Rect got = windowRect(window, *o);
    // A pixel either way: the canvas' scale leaves fractions that drawing rounds.
    constexpr float kSlack = 1;
    // Each of the four numbers is compared on its own and a difference of exactly 1 still passes:
    // for an expected x of 100, 101 is accepted and 101.5 is not.
    if (std::abs(got.x - want.x) > kSlack || std::abs(got.y - want.y) > kSlack ||
        std::abs(got.width - want.width) > kSlack || std::abs(got.height - want.height) > kSlack)
        session.fail(w[2].text + " on screen at " + rectText(want), rectText(got));
}

void WindowCommands::mouse(ScriptSession& session, const ScriptCommand::Words& w) {
    // The 1 is the index of the action word, after the command itself; the words are handed on
    // whole, so the handlers count from the command too.
    ScriptCommand::dispatch(kMouse, 1, "mouse action", session, w);
}

void WindowCommands::pad(ScriptSession& session, const ScriptCommand::Words& w) {
    ScriptCommand::dispatch(kPad, 1, "pad action", session, w);
}

void WindowCommands::touch(ScriptSession& session, const ScriptCommand::Words& w) {
    ScriptCommand::dispatch(kTouch, 1, "touch action", session, w);
}

void WindowCommands::pointer(ScriptSession& session, const ScriptCommand::Words& w) {
    ScriptCommand::dispatch(kPointer, 1, "pointer action", session, w);
}

void WindowCommands::resize(ScriptSession& session, const ScriptCommand::Words& w) {
    int width = pixels(w[1], "resize"), height = pixels(w[2], "resize");
    // Both limits are included: 64 and 4096 pass, 63 and 4097 do not. No window is asked for here,
    // the session does the resizing.
    if (width < kMinSize || height < kMinSize || width > kMaxSize || height > kMaxSize)
        throw ScriptError{"resize: the size must be between " + std::to_string(kMinSize) + " and " +
                          std::to_string(kMaxSize) + " pixels a side"};
    session.resize(width, height);
}

void WindowCommands::window(ScriptSession& session, const ScriptCommand::Words& w) {
    int width = pixels(w[1], "window"), height = pixels(w[2], "window");
    if (width < kMinSize || height < kMinSize || width > kMaxSize || height > kMaxSize)
        throw ScriptError{"window size must be between " + std::to_string(kMinSize) + " and " +
                          std::to_string(kMaxSize) + " pixels a side"};
    // The size is only stored in the session below, for the launch to come; once launched,
    // `resize` is the command that changes it.
    if (session.launched()) throw ScriptError{"window must come before launch"};
    session.windowWidth = width;
    session.windowHeight = height;
}

void WindowCommands::screenshot(ScriptSession& session, const ScriptCommand::Words& w) {
    GameWindow& window = needWindow(session, "screenshot");
    std::filesystem::path file = w[1].text;
    // A relative name is taken from the script's folder, so the picture's place does not depend on
    // where the program was started. An absolute path is kept.
    if (file.is_relative()) file = session.scriptFolder() / file;
    std::vector<std::uint8_t> rgba;
    // Must come before writePng(), which gets the pixels from this buffer and their layout from
    // the window's width and height.
    window.capture(session.engine(), rgba);
    if (!Screenshot::writePng(file, rgba, window.width(), window.height()))
        throw ScriptError{"screenshot: cannot write " + file.string()};
}

void WindowCommands::askErase(ScriptSession& session, const ScriptCommand::Words&) {
    needWindow(session, "ask-erase").askErase(session.engine());
}

void WindowCommands::click(ScriptSession& session, const ScriptCommand::Words& w) {
    needWindow(session, "click");
    // Both numbers are read before the press, so a bad one cannot leave the button held down.
    float x = float(ScriptLexer::number(w[1], "click x")),
          y = float(ScriptLexer::number(w[2], "click y"));
    // Down before the next frame, up before the one after, as a quick tap of the mouse.
    pointerDown(session, PointerRouter::kMouse, x, y);
    // Without this frame the press and the release would reach the game together, in one frame.
    session.frame();
    session.pointerUp(PointerRouter::kMouse, x, y);
    // Runs the release too, so the next script line already finds the click finished. A `click`
    // thus moves the game on by two frames, which counts in scripts that depend on frame numbers.
    session.frame();
}

}  // namespace curbside
