#pragma once

#include <array>
#include <cstddef>

#include "platform/input/PointerHandler.h"
#include "platform/ui/CanvasScaler.h"

namespace curbside {

class Button;
class CanvasElements;
class Component;
class EraseConfirm;
class HostOverlay;

/// A mouse or fingers on the interface, in window pixels, turned into what the elements under
/// them do, on the canvas laid out for the window's size as it is drawn (CanvasScaler,
/// CanvasElements::canvasRect). Each press goes to the topmost element under it (a panel stops
/// it reaching what lies beneath) and up the hierarchy to the first object with a
/// PointerTarget, which hears the press, the drag and the release: a button is clicked when
/// the press and the release land on it (through Button::click, as a script's `press`), the
/// on-screen pedals are held while pressed, the touch wheel follows a drag. The window queues
/// its events in the engine's Input; the engine hands them here (routePointer) at the start
/// of the next frame.
class PointerRouter : public PointerHandler {
  public:
    static constexpr int kMouse = 0;      ///< pointer id of the mouse
    static constexpr int kPointers = 11;  ///< the mouse and ten fingers (1 to 10)

    explicit PointerRouter(CanvasElements& canvas) : canvas_(canvas) {}

    /// The window's size in pixels, for the canvas' fit.
    void setWindowSize(int width, int height) { fit_ = CanvasScaler::fit(width, height); }

    /// The host's screens over the interface: asked first, and while they cover the game no
    /// element beneath is pressed, hovered or clicked (a press held from before still lets go).
    void setOverlay(HostOverlay* overlay) { overlay_ = overlay; }
    /// The window's erase question over everything: asked before the host's screens, and while
    /// it is up nothing else is pressed, hovered or clicked.
    void setEraseQuestion(EraseConfirm* question) { question_ = question; }

    /// One queued event: down, move or up.
    void routePointer(const PointerEvent& event) override;
    void down(int pointer, float x, float y);
    void move(int pointer, float x, float y);
    void up(int pointer, float x, float y);

    /// The button under the mouse, and the one held down (for tints).
    const Button* hovered() const { return hovered_; }
    const Button* pressed() const;

  private:
    struct Held {
        bool down = false;
        Component* element = nullptr;  ///< the element pressed (checked alive before use)
        Button* button = nullptr;
    };
    Component* elementAt(float x, float y) const;
    /// Whether the press on `held` still points at a live element.
    bool alive(const Held& held) const;

    CanvasElements& canvas_;
    CanvasScaler::Fit fit_ = CanvasScaler::fit(1280, 720);
    std::array<Held, kPointers> held_{};
    const Button* hovered_ = nullptr;
    HostOverlay* overlay_ = nullptr;
    EraseConfirm* question_ = nullptr;
};

}  // namespace curbside
