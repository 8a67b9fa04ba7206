#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/KeyBindings.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/window/EraseConfirm.h"
#include "platform/window/GamePads.h"
#include "platform/window/PlayerKeyboard.h"
#include "platform/window/PointerRouter.h"

namespace curbside {

class Engine;
class HostOverlay;
class InputCapture;

/// The game's window: an SDL window with an OpenGL 3.3 core context (an sRGB framebuffer where
/// the driver has one; the renderer multisamples the scene itself), the renderer drawing into
/// it, and the event pump that hands keys, game pads, the mouse and fingers to the engine's
/// input. The pointer's events wait there for the next frame, which hands them to the
/// window's PointerRouter when the engine has it as its pointer handler (the app's
/// AppOptions::pointer).
class GameWindow {
  public:
    struct Options {
        int width = 1280, height = 720;  ///< pixels
        bool vsync = true;
        bool resizable = true;
        /// Collect the driver's debug messages; errors among them are reported by takeGlErrors.
        bool glDebug = false;
        /// Samples per pixel of the scene's multisampling; -1 lets the window choose: 4 on a
        /// graphics card, none on a renderer that draws on the CPU, where it would cost more
        /// than half a frame's budget.
        int samples = -1;
        std::string fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    };
    /// What the player asked for through the window in one pump.
    struct Requests {
        bool quit = false;        ///< the window was closed
        bool screenshot = false;  ///< F12
        bool record = false;      ///< F9: start or stop a recording of the session
        bool fullscreen = false;  ///< F11 switched full screen on or off (fullscreen() says which)
    };

    /// Whether a key press with these SDL modifiers is the one that may erase all progress
    /// (Ctrl+Shift+Delete, confirmed by the player first); a bare Delete does nothing.
    static bool isEraseChord(int sdlKey, unsigned modifiers);

    /// The texts of the erase question in the player's language, asked of the game each time
    /// the question opens; unset, it asks in English.
    using EraseTexts = std::function<EraseConfirm::Texts(Engine&)>;

    /// Opens the window; null with `error` when there is no display or no usable OpenGL.
    static std::unique_ptr<GameWindow> open(const Options& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Handles the waiting events: keys, mouse and fingers into the engine's input (one table
    /// of SDL keys; the pointer's for the router in the next frame), game pads (GamePads),
    /// resizes, F11 (full screen) and F12. With `player` false the events are drained but not acted
    /// on, and only the script's virtual pad plays (a script plays the game).
    Requests pump(Engine& engine, bool player = true);
    /// Escape pressed since the last frame closes the topmost host screen, if one covers the
    /// game, instead of reaching it. Part of pump; a script calls it before each frame. The
    /// erase question, while it is up, takes the keys it answers to first (a script's), and
    /// an answer "erase" reaches the game here as its Delete key.
    void answerBackOnOverlay(Engine& engine);
    /// The same for any overlay: a headless replay keeps the host's screens undrawn and
    /// answers Escape on them as the window does.
    static void answerBack(HostOverlay& overlay, Engine& engine);

    /// Where what the player's keys, pads, mouse and fingers give the game is told as well
    /// (a recording of the session); null: nowhere. Not owned.
    void setCapture(InputCapture* capture);

    /// Draws the engine's current state and shows it; tells the engine the window's size.
    void drawAndShow(Engine& engine);
    /// Draws the engine's current state again and reads it back (RGBA rows from the top); the
    /// same picture the last drawAndShow showed when nothing changed since.
    void capture(Engine& engine, std::vector<std::uint8_t>& rgba);

    void toggleFullscreen();
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// The window's size in pixels, out of full screen (in it, the size it goes back to).
    void setSize(int width, int height);
    /// Waits for the display's refresh before each frame is shown (on), or not.
    void setVsync(bool on);
    /// The 3D scene's quality (SceneRenderer::setGraphics; its multisampling through the
    /// device).
    void setGraphics(const GraphicsSettings& graphics);
    /// The renderer draws on the processor (Mesa's llvmpipe): the machine has no graphics card
    /// to speak of, which the default quality follows.
    bool drawsOnCpu() const { return renderer_->device().drawsOnCpu(); }
    /// What the player's keys and a pad's inputs give the game from now on: a key pressed is
    /// handed on as `KeyBindings::gameKey` makes it, a pad's inputs as their actions.
    void setBindings(const KeyBindings& bindings);
    const KeyBindings& bindings() const { return keyboard_.bindings(); }
    /// The drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }

    SceneRenderer& renderer() { return *renderer_; }
    /// The router of the mouse and fingers over what the window draws: the engine's pointer
    /// handler in a windowed run.
    PointerRouter& pointer() { return *pointer_; }
    GamePads& pads() { return *pads_; }
    /// The host's screens, drawn over each frame and asked first by the pointer.
    HostOverlay& hostOverlay() { return *overlay_; }

    /// Ctrl+Shift+Delete (or a script's `ask-erase`): the erase question opens over everything
    /// (EraseConfirm), in the texts `setEraseTexts` gives, with the interface's pictures of the
    /// engine's content. While it is up the player's keys and clicks answer it and nothing
    /// else; a player's session does not run the game meanwhile (`erasing`).
    void askErase(Engine& engine);
    bool erasing() const { return question_.isOpen(); }
    const EraseConfirm& eraseQuestion() const { return question_; }
    void setEraseTexts(EraseTexts texts) { eraseTexts_ = std::move(texts); }

    /// GL errors and the driver's error messages since the last call ("" when none).
    std::string takeGlErrors();

  private:
    GameWindow() = default;
    void refreshSize();

    void* window_ = nullptr;   ///< SDL_Window
    void* context_ = nullptr;  ///< SDL_GLContext
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    InputCapture* capture_ = nullptr;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<PointerRouter> pointer_;
    std::unique_ptr<GamePads> pads_;
    std::unique_ptr<HostOverlay> overlay_;
    EraseConfirm question_;
    EraseTexts eraseTexts_;
    std::vector<KeyCode> questionKeys_;  ///< a script's presses while the question is up
    PlayerKeyboard keyboard_;
};

}  // namespace curbside
