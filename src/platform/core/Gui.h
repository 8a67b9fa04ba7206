#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace curbside {

/// The immediate-mode interface: labels drawn by components' onGUI in the current frame.
class Gui {
  public:
    struct Label {
        Rect rect;
        std::string text;
        Color color;
        int fontSize = 0;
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
