#pragma once

#include <memory>
#include <string>

#include "platform/base/Math.h"
#include "platform/content/Picture.h"

namespace curbside {

/// A picture resource. Pictures are data: a PNG file (with, beside it, an optional JSON that
/// gives its nine-slice border and how many of its pixels make one canvas unit), or a JSON
/// description (size, fill colour, caption) that the renderer draws as a flat card. A PNG's
/// pixels are decoded when the sprite loads.
class Sprite {
  public:
    /// The edges of a nine-slice picture, in the PNG's pixels: the corners keep their size
    /// whatever rect the picture fills, the edges stretch along, the middle both ways. All
    /// zero for a picture stretched as a whole.
    struct Border {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    };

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
    /// The PNG's decoded pixels; null for a card.
    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }

    const Border& border() const { return border_; }
    /// PNG pixels per canvas unit: 2 for art drawn at twice its size, so that its nine-slice
    /// corners keep their drawn size in canvas units.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void setSlicing(Border border, float pixelsPerUnit) {
        border_ = border;
        pixelsPerUnit_ = pixelsPerUnit;
    }

  private:
    std::string path_;
    int width_, height_;
    Color color_;
    std::string caption_;
    std::shared_ptr<const Picture> picture_;
    Border border_;
    float pixelsPerUnit_ = 1;
};

}  // namespace curbside
