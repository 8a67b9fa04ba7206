#pragma once

#include <string>

#include "platform/base/Math.h"

namespace curbside {

/// A picture resource. Pictures are data: a PNG file, or a JSON description (size, fill
/// colour, caption) that the renderer draws as a flat card.
class Sprite {
  public:
    Sprite(std::string path, int width, int height, Color color, std::string caption)
        : path_(std::move(path)),
          width_(width),
          height_(height),
          color_(color),
          caption_(std::move(caption)) {}

    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Color color() const { return color_; }
    const std::string& caption() const { return caption_; }

  private:
    std::string path_;
    int width_, height_;
    Color color_;
    std::string caption_;
};

}  // namespace curbside
