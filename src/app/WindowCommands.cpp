#include "app/WindowCommands.h"

#include <vector>

#include "app/ScriptError.h"
#include "app/ScriptSession.h"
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

GameWindow& needWindow(ScriptSession& session, const char* command) {
    if (!session.window())
        throw ScriptError{std::string(command) +
                          " needs the window (run the script without --headless)"};
    return *session.window();
}

}  // namespace

void WindowCommands::window(ScriptSession& session, const ScriptCommand::Words& w) {
    int width = pixels(w[1], "window"), height = pixels(w[2], "window");
    if (width < kMinSize || height < kMinSize || width > kMaxSize || height > kMaxSize)
        throw ScriptError{"window size must be between " + std::to_string(kMinSize) + " and " +
                          std::to_string(kMaxSize) + " pixels a side"};
    if (session.launched()) throw ScriptError{"window must come before launch"};
    session.windowWidth = width;
    session.windowHeight = height;
}

void WindowCommands::screenshot(ScriptSession& session, const ScriptCommand::Words& w) {
    GameWindow& window = needWindow(session, "screenshot");
    std::filesystem::path file = w[1].text;
    if (file.is_relative()) file = session.scriptFolder() / file;
    std::vector<std::uint8_t> rgba;
    window.capture(session.engine(), rgba);
    if (!Screenshot::writePng(file, rgba, window.width(), window.height()))
        throw ScriptError{"screenshot: cannot write " + file.string()};
}

void WindowCommands::click(ScriptSession& session, const ScriptCommand::Words& w) {
    GameWindow& window = needWindow(session, "click");
    float x = float(ScriptLexer::number(w[1], "click x")),
          y = float(ScriptLexer::number(w[2], "click y"));
    // Down before the next frame, up before the one after, as a quick tap of the mouse.
    window.pointer().move(PointerRouter::kMouse, x, y);
    window.pointer().down(PointerRouter::kMouse, x, y);
    session.frame();
    window.pointer().up(PointerRouter::kMouse, x, y);
    session.frame();
}

}  // namespace curbside
