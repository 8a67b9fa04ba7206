#include "platform/window/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/content/Sprite.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/window/HostOverlay.h"
#include "platform/window/InputCapture.h"

namespace curbside {

namespace {

constexpr int kSamplesOnGpu = 4;

SDL_Window* sdlWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

// SDL's keys as the game's: letters, digits, space, return, escape, backspace, tab and delete
// already share their character codes; the rest by name.
struct KeyEntry {
    SDL_Keycode sdl;
    KeyCode key;
};
constexpr KeyEntry kKeys[] = {
    {SDLK_LEFT, KeyCode::LeftArrow},      {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},          {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_ESCAPE, KeyCode::Escape},       {SDLK_RETURN, KeyCode::Return},
    {SDLK_KP_ENTER, KeyCode::Return},     {SDLK_SPACE, KeyCode::Space},
    {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab},
    {SDLK_LSHIFT, KeyCode::LeftShift},    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LCTRL, KeyCode::LeftControl},   {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LALT, KeyCode::LeftAlt},        {SDLK_RALT, KeyCode::RightAlt},
};

}  // namespace

bool GameWindow::isEraseChord(int sdlKey, unsigned modifiers) {
    return sdlKey == SDLK_DELETE && (modifiers & KMOD_CTRL) && (modifiers & KMOD_SHIFT);
}

namespace {

KeyCode gameKey(SDL_Keycode k) {
    for (const KeyEntry& e : kKeys)
        if (e.sdl == k) return e.key;
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return KeyCode(int(k));
    return KeyCode::None;
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const Options& o, std::string& error) {
    // Without a display SDL would quietly fall back to its offscreen driver, a window no one
    // sees; that driver is for tests, which ask for it by name.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(driver && *driver) && !(x11 && *x11) && !(wayland && *wayland)) {
        error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
        return nullptr;
    }
    // Mesa's llvmpipe, drawing on the CPU, reads its code generator's options once, when it
    // starts: its approximate texture level (rho_approx) and its trilinear filtering blended
    // only near a level's change (brilinear) cost a Traffic frame's pixels about 8% less and
    // show no difference a player would see. Other drivers ignore the variable; a value the
    // player set stands. Not in the sanitizer builds: there LeakSanitizer's check at exit
    // crashes on the driver threads' thread-local blocks once the process's environment was
    // changed at run time (by any variable; GCC 12), so they keep the driver's defaults.
#ifndef __SANITIZE_ADDRESS__
    setenv("GALLIVM_PERF", "rho_approx,brilinear", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The GL library stays loaded to the end of the process (SDL unloads it with the last
    // window otherwise): the driver's own allocations then stay attributable to it.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, o.glDebug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    // A plain framebuffer: the renderer multisamples the scene in one of its own, as much as
    // the driver can afford (see Options::samples).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_Window* w = SDL_CreateWindow("Curbside", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     o.width, o.height, flags);
    if (!w) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GameWindow> win(new GameWindow);
    win->window_ = w;
    win->context_ = ctx;
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    win->renderer_ = std::make_unique<SceneRenderer>(o.fontFile);
    if (o.glDebug) win->renderer_->device().collectDebugMessages();
    if (!win->renderer_->init(error)) return nullptr;
    GlDevice& device = win->renderer_->device();
    device.setSamples(o.samples >= 0 ? o.samples : device.drawsOnCpu() ? 0 : kSamplesOnGpu);
    win->pointer_ = std::make_unique<PointerRouter>(win->renderer_->canvas());
    win->pads_ = std::make_unique<GamePads>();
    win->overlay_ = std::make_unique<HostOverlay>();
    win->pointer_->setOverlay(win->overlay_.get());
    win->pointer_->setEraseQuestion(&win->question_);
    win->refreshSize();
    return win;
}

GameWindow::~GameWindow() {
    pads_.reset();
    renderer_.reset();  // its GL objects go while the context is still there
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdlWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::setCapture(InputCapture* capture) {
    capture_ = capture;
    keyboard_.setCapture(capture);
    pads_->setCapture(capture);
}

void GameWindow::refreshSize() {
    int oldWidth = width_, oldHeight = height_;
    SDL_GL_GetDrawableSize(sdlWindow(window_), &width_, &height_);
    if (capture_ && (width_ != oldWidth || height_ != oldHeight))
        capture_->resized(width_, height_);
    pointer_->setWindowSize(width_, height_);
    overlay_->setWindowSize(width_, height_);
    question_.setWindowSize(width_, height_);
}

void GameWindow::askErase(Engine& engine) {
    if (question_.isOpen()) return;
    // The question's pictures are looked up by path, not by a scene: one that does not load is
    // said, and the question draws square boxes in its place.
    auto picture = [&](const char* path) {
        std::string error;
        std::shared_ptr<const Sprite> sprite = engine.content().sprite(path, error);
        if (!sprite) engine.log().error("erase question: " + error);
        return sprite;
    };
    question_.open(eraseTexts_ ? eraseTexts_(engine) : EraseConfirm::Texts{},
                   picture("pictures/Panel"), picture("pictures/Button"));
}

void GameWindow::answerBackOnOverlay(Engine& engine) {
    Input& input = engine.input();
    if (question_.isOpen()) {
        // A script's key presses, in their order: the question takes them all.
        input.takePendingKeys(questionKeys_);
        for (KeyCode key : questionKeys_)
            question_.key(key);
    }
    // Delete erases every saved value: only the question's "erase" presses it.
    if (question_.takeAnswer() == EraseConfirm::Answer::Erase) {
        if (capture_) capture_->keyPressed(KeyCode::Delete);
        input.pressKey(KeyCode::Delete);
    }
    answerBack(*overlay_, engine);
}

void GameWindow::setSize(int width, int height) {
    SDL_SetWindowSize(sdlWindow(window_), width, height);
    refreshSize();
}

void GameWindow::toggleFullscreen() {
    setFullscreen(!fullscreen_);
}

void GameWindow::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    SDL_SetWindowFullscreen(sdlWindow(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    refreshSize();
}

void GameWindow::setVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GameWindow::setGraphics(const GraphicsSettings& graphics) {
    renderer_->setGraphics(graphics);
    if (renderer_->device().samples() != graphics.samples)
        renderer_->device().setSamples(graphics.samples);
}

void GameWindow::setBindings(const KeyBindings& bindings) {
    keyboard_.setBindings(bindings);
    pads_->setBindings(bindings);
}

GameWindow::Requests GameWindow::pump(Engine& engine, bool player) {
    Input& input = engine.input();
    Requests r;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(sdlWindow(window_), &windowW, &windowH);
    // Mouse positions come in window units; the drawable may have more pixels (high DPI).
    float sx = windowW > 0 ? float(width_) / float(windowW) : 1;
    float sy = windowH > 0 ? float(height_) / float(windowH) : 1;
    // Everything the player gives the game goes through these (and the keyboard's through
    // PlayerKeyboard), so that a recording sees it.
    // The mouse and fingers wait in the input for the next frame, which routes them through
    // the engine's pointer handler (the router, when the app was given it).
    auto down = [&](int id, float x, float y) {
        if (capture_) capture_->pointerDown(id, x, y);
        input.pointerDown(id, x, y);
    };
    auto move = [&](int id, float x, float y) {
        if (capture_) capture_->pointerMoved(id, x, y);
        input.pointerMove(id, x, y);
    };
    auto up = [&](int id, float x, float y) {
        if (capture_) capture_->pointerUp(id, x, y);
        input.pointerUp(id, x, y);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) r.quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            refreshSize();
        // While the erase question is up, a pad's buttons do not reach the game either.
        pads_->handle(e, player && !question_.isOpen());
        if (!player) continue;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool isDown = e.type == SDL_KEYDOWN;
                SDL_Keycode k = e.key.keysym.sym;
                if (isDown && k == SDLK_F11 && !e.key.repeat) {
                    toggleFullscreen();
                    r.fullscreen = true;
                }
                if (isDown && k == SDLK_F12 && !e.key.repeat) r.screenshot = true;
                if (isDown && k == SDLK_F9 && !e.key.repeat) r.record = true;
                // On a desktop keyboard a stray Delete would wipe the player's progress, so
                // only Ctrl+Shift+Delete asks first. While the question is up, the keys
                // pressed answer it and reach nothing else; keys let go still let go in the
                // game.
                if (isDown && !e.key.repeat &&
                    isEraseChord(k, static_cast<unsigned>(e.key.keysym.mod))) {
                    askErase(engine);
                    break;
                }
                if (isDown && question_.isOpen()) {
                    if (!e.key.repeat) question_.key(gameKey(k));
                    break;
                }
                if (isDown)
                    keyboard_.keyDown(gameKey(k), e.key.repeat != 0, input);
                else
                    keyboard_.keyUp(gameKey(k), input);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    down(PointerRouter::kMouse, float(e.button.x) * sx, float(e.button.y) * sy);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    up(PointerRouter::kMouse, float(e.button.x) * sx, float(e.button.y) * sy);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    move(PointerRouter::kMouse, float(e.motion.x) * sx, float(e.motion.y) * sy);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers come as 0 to 1 across the window; ids are the device's, kept small.
                int id = 1 + int(e.tfinger.fingerId % (PointerRouter::kPointers - 1));
                float x = e.tfinger.x * float(width_), y = e.tfinger.y * float(height_);
                if (e.type == SDL_FINGERDOWN) down(id, x, y);
                if (e.type == SDL_FINGERMOTION) move(id, x, y);
                if (e.type == SDL_FINGERUP) up(id, x, y);
                break;
            }
            default:
                break;
        }
    }
    pads_->update(engine);
    answerBackOnOverlay(engine);
    return r;
}

void GameWindow::answerBack(HostOverlay& overlay, Engine& engine) {
    // Escape or Start on a host screen answers that screen, as a phone's back key closes an
    // advert; the game underneath does not see the press.
    if (overlay.covers() && engine.input().takePendingKey(KeyCode::Escape)) overlay.closeTop();
}

void GameWindow::drawAndShow(Engine& engine) {
    engine.setScreenSize(width_, height_);
    renderer_->setPointerState(pointer_->hovered(), pointer_->pressed());
    renderer_->drawFrame(engine, width_, height_);
    overlay_->draw(*renderer_);
    question_.draw(*renderer_);
    SDL_GL_SwapWindow(sdlWindow(window_));
}

void GameWindow::capture(Engine& engine, std::vector<std::uint8_t>& rgba) {
    renderer_->setPointerState(pointer_->hovered(), pointer_->pressed());
    renderer_->drawFrame(engine, width_, height_);
    overlay_->draw(*renderer_);
    question_.draw(*renderer_);
    renderer_->device().readPixels(width_, height_, rgba);
}

std::string GameWindow::takeGlErrors() {
    return renderer_->device().takeErrors();
}

}  // namespace curbside
