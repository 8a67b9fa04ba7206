#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace curbside {

/// The immediate-mode interface: labels drawn by components' onGUI in the current frame, over
/// the canvas elements. A label is placed and sized in window pixels, as the screen's size
/// (Engine::screenWidth, screenHeight) measures them, from the window's top left, y downwards:
/// code that wants it to grow with the window sizes it from the screen, as the frame-time
/// overlay does (2% of the screen's height).
class Gui {
  public:
    struct Label {
        Rect rect;         ///< window pixels; the text starts at its top left
        std::string text;  ///< UTF-8; "\n" starts a new line
        Color color;
        int fontSize = 0;  ///< pixels; 0: 16 canvas units at the canvas' scale
    };

    /// Draws a label for this frame. Reuses the storage of earlier frames: no allocation once
    /// warmed up.
    void label(Rect rect, std::string_view text, Color color = Color::white(), int fontSize = 0);

    /// Labels drawn in the last completed GUI pass.
    std::span<const Label> labels() const { return {labels_.data(), count_}; }
    std::size_t count() const { return count_; }
    bool drew(std::string_view text) const;

    void beginPass() { count_ = 0; }

  private:
    std::vector<Label> labels_;
    std::size_t count_ = 0;
};

}  // namespace curbside
