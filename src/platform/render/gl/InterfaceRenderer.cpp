#include "platform/render/gl/InterfaceRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Sprite.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gui.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {

constexpr float kGuiFontSize = 16;  // canvas units, for a label that gives no size
// Button tints, as multipliers of the image's colour.
constexpr float kHoverTint = 0.92f, kPressedTint = 0.75f, kDisabledTint = 0.7f,
                kDisabledAlpha = 0.55f;
// A pedal or steering button held (by a finger or its key): darker than a pressed button, since
// it is held for seconds on a dark box and the player should see at a glance that it is down.
constexpr float kHeldTint = 0.55f;
// The white texel block at the atlas' top left that solid quads sample.
constexpr float kWhiteU = 1.0f / GlyphAtlas::kSize;

// Whether the object or one of its children shows a text.
bool hasLabel(const GameObject& o) {
    if (o.getComponent<Text>()) return true;
    for (const GameObject* child : o.children())
        if (child->activeInHierarchy() && child->getComponent<Text>()) return true;
    return false;
}

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

InterfaceRenderer::InterfaceRenderer(GlDevice& device, std::string fontFile)
    : device_(device), fontFile_(std::move(fontFile)) {}

InterfaceRenderer::~InterfaceRenderer() = default;

bool InterfaceRenderer::init(std::string& error) {
    glyphs_ = std::make_unique<GlyphAtlas>(device_, fontFile_);
    if (!glyphs_->ready()) {
        error = glyphs_->error();
        return false;
    }
    return true;
}

const InterfaceRenderer::PictureTexture& InterfaceRenderer::pictureFor(const Sprite& sprite) {
    if (auto it = pictures_.find(sprite.path()); it != pictures_.end()) return it->second;
    PictureTexture p;
    if (const auto& pixels = sprite.picture())
        p.texture = device_.createRgbaTexture(pixels->width, pixels->height, pixels->rgba.data());
    return pictures_[sprite.path()] = p;
}

void InterfaceRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                             float v1, Color c) {
    batch_.push_back({x0, y0, u0, v0, c.r, c.g, c.b, c.a});
    batch_.push_back({x1, y0, u1, v0, c.r, c.g, c.b, c.a});
    batch_.push_back({x1, y1, u1, v1, c.r, c.g, c.b, c.a});
    batch_.push_back({x0, y1, u0, v1, c.r, c.g, c.b, c.a});
}

void InterfaceRenderer::turn(std::size_t first, const Rect& box, float degrees) {
    float a = degrees * 3.14159265358979f / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    float cx = box.x + box.width * 0.5f, cy = box.y + box.height * 0.5f;
    // Window pixels run downwards: this turn is clockwise as seen.
    for (std::size_t i = first; i < batch_.size(); ++i) {
        float dx = batch_[i].x - cx, dy = batch_[i].y - cy;
        batch_[i].x = cx + dx * c - dy * s;
        batch_[i].y = cy + dx * s + dy * c;
    }
}

void InterfaceRenderer::flush() {
    device_.drawUi(batch_, GlDevice::UiMode::Glyphs, glyphs_->texture());
    batch_.clear();
}

namespace {

// Character widths as the atlas makes the glyphs at one size.
class AtlasMeasure : public TextLayout::Measure {
  public:
    AtlasMeasure(GlyphAtlas& atlas, int pixelSize) : atlas_(atlas), size_(pixelSize) {}
    float advance(char32_t c) const override { return atlas_.glyph(c, size_).advance; }

  private:
    GlyphAtlas& atlas_;
    int size_;
};

}  // namespace

void InterfaceRenderer::nineSlice(const Sprite& sprite, float x0, float y0, float x1, float y1,
                                  float scale, Color c) {
    const Sprite::Border& b = sprite.border();
    const float w = float(std::max(sprite.width(), 1)), h = float(std::max(sprite.height(), 1));
    const float toWindow = scale / sprite.pixelsPerUnit();
    float left = float(b.left) * toWindow, right = float(b.right) * toWindow;
    float top = float(b.top) * toWindow, bottom = float(b.bottom) * toWindow;
    // A rect narrower (or lower) than the two corners shrinks them alike, so that a small
    // button stays round instead of folding over itself.
    if (float k = (x1 - x0) / (left + right); left + right > 0 && k < 1) left *= k, right *= k;
    if (float k = (y1 - y0) / (top + bottom); top + bottom > 0 && k < 1) top *= k, bottom *= k;
    const float xs[4] = {x0, x0 + left, x1 - right, x1};
    const float ys[4] = {y0, y0 + top, y1 - bottom, y1};
    const float us[4] = {0, float(b.left) / w, 1 - float(b.right) / w, 1};
    const float vs[4] = {0, float(b.top) / h, 1 - float(b.bottom) / h, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (xs[col + 1] > xs[col] && ys[row + 1] > ys[row])
                quad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1],
                     vs[row + 1], c);
}

void InterfaceRenderer::overlayRect(float x, float y, float w, float h, Color c) {
    quad(x, y, x + w, y + h, 0, 0, kWhiteU, kWhiteU, c);
}

void InterfaceRenderer::overlayText(std::string_view s, float x, float y, float w, float h,
                                    int pixelSize, Color c) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.color = c;
    style.alignX = TextAlignX::Centre;
    style.alignY = TextAlignY::Middle;
    text(s, Rect{x, y, w, h}, style);
}

void InterfaceRenderer::overlayPicture(const Sprite& sprite, float x, float y, float w, float h,
                                       float scale, Color c) {
    const PictureTexture& p = pictureFor(sprite);
    if (p.texture == GlDevice::kNoTexture) {
        overlayRect(x, y, w, h, c);
        return;
    }
    flush();
    if (sprite.border().any())
        nineSlice(sprite, x, y, x + w, y + h, scale, c);
    else
        quad(x, y, x + w, y + h, 0, 0, 1, 1, c);
    device_.drawUi(batch_, GlDevice::UiMode::Picture, p.texture);
    batch_.clear();
}

float InterfaceRenderer::textWidth(std::string_view s, int pixelSize) {
    float width = 0;
    for (std::size_t at = 0; pixelSize > 0 && at < s.size();)
        width += glyphs_->glyph(TextLayout::decode(s, at), pixelSize).advance;
    return width;
}

void InterfaceRenderer::text(std::string_view s, const Rect& box, const TextStyle& style) {
    if (style.pixelSize <= 0 || s.empty()) return;
    GlyphAtlas::Metrics m = glyphs_->metrics(style.pixelSize);
    AtlasMeasure measure(*glyphs_, style.pixelSize);
    float wrapWidth = style.wrapWidth > 0 ? style.wrapWidth : box.width;
    TextLayout::breakLines(s, wrapWidth, style.wrap, measure, lines_);
    float top = TextLayout::blockTop(lines_.size(), m.lineHeight, style.alignY, box.y, box.height);
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        const TextLayout::Line& l = lines_[line];
        // Whole pixels for the pen and the baseline: the glyphs' texels land on the window's
        // pixels one to one (the atlas is sampled nearest), so text stays sharp at any scale.
        float pen = std::round(TextLayout::lineLeft(l.width, style.alignX, box.x, box.width));
        float baseline = std::round(top + m.ascender + m.lineHeight * float(line));
        std::string_view row = s.substr(l.begin, l.end - l.begin);
        for (std::size_t at = 0; at < row.size();) {
            const GlyphAtlas::Glyph& g =
                glyphs_->glyph(TextLayout::decode(row, at), style.pixelSize);
            if (g.width > 0) {
                float gx = std::round(pen) + float(g.left), gy = baseline - float(g.top);
                quad(gx, gy, gx + float(g.width), gy + float(g.height), g.u0, g.v0, g.u1, g.v1,
                     style.color);
            }
            pen += g.advance;
        }
    }
}

void InterfaceRenderer::draw(CanvasElements& canvas, const Gui& gui, int width, int height,
                             std::vector<const GameObject*>& drawn) {
    glyphs_->beginFrame();
    CanvasScaler::Fit fit = CanvasScaler::fit(width, height);
    auto solid = [&](float x0, float y0, float x1, float y1, Color c) {
        quad(x0, y0, x1, y1, 0, 0, kWhiteU, kWhiteU, c);
    };
    for (const CanvasElements::Element& e : canvas.elements(fit)) {
        Rect box = fit.toWindow(e.rect);
        if (box.x + box.width > 0 && box.x < float(width) && box.y + box.height > 0 &&
            box.y < float(height))
            drawn.push_back(&e.component->gameObject());
        if (e.kind == CanvasElements::Kind::Text) {
            auto* t = static_cast<Text*>(e.component);
            // The glyphs are made at whole pixel sizes: the line may take as much more room as
            // the rounding made them bigger (and a pixel for hinting), so that a label breaks
            // where it does on the reference canvas at every window size.
            float exact = float(t->fontSize) * fit.scale;
            int px = int(std::lround(exact));
            float room = exact > 0 ? box.width * float(px) / exact + 1 : box.width;
            text(t->text, box, TextStyle{px, t->color, t->alignX, t->alignY, t->wrap, room});
            continue;
        }
        if (e.kind != CanvasElements::Kind::Image) continue;  // a button is seen by its image
        auto* image = static_cast<Image*>(e.component);
        Color c = image->color;
        if (auto* button = image->gameObject().getComponent<Button>();
            button && button->enabled()) {
            float k = !button->interactable ? kDisabledTint
                      : button == pressed_  ? kPressedTint
                      : button == hovered_  ? kHoverTint
                                            : 1.0f;
            c = {c.r * k, c.g * k, c.b * k, !button->interactable ? c.a * kDisabledAlpha : c.a};
        } else if (auto* target = image->gameObject().getComponent<PointerTarget>();
                   target && target->shownPressed()) {
            c = {c.r * kHeldTint, c.g * kHeldTint, c.b * kHeldTint, c.a};
        }
        // The part the fill amount shows, and the same part of the picture (v grows downwards).
        float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        Rect shown = box;
        float u1 = 1, v0 = 0;
        if (image->fillMethod == FillMethod::Vertical) {
            shown.height = box.height * fill;
            shown.y = box.y + box.height - shown.height;
            v0 = 1 - fill;
        } else {
            shown.width = box.width * fill;
            u1 = fill;
        }
        float x0 = shown.x, y0 = shown.y, x1 = shown.x + shown.width, y1 = shown.y + shown.height;
        const Sprite* sprite = image->shownSprite();
        const std::size_t first = batch_.size();
        const float turned = image->rotation;
        if (!sprite) {
            solid(x0, y0, x1, y1, c);
            if (turned != 0) turn(first, box, turned);
            continue;
        }
        const PictureTexture& p = pictureFor(*sprite);
        if (p.texture != GlDevice::kNoTexture) {
            flush();
            if (sprite->border().any() && fill >= 1)
                nineSlice(*sprite, x0, y0, x1, y1, fit.scale, c);
            else
                quad(x0, y0, x1, y1, 0, v0, u1, 1, c);
            if (turned != 0) turn(0, box, turned);
            device_.drawUi(batch_, GlDevice::UiMode::Picture, p.texture);
            batch_.clear();
            continue;
        }
        // A picture card: its colour, and its caption unless a label of its own names it.
        solid(x0, y0, x1, y1, times(sprite->color(), c));
        if (!sprite->caption().empty() && !hasLabel(image->gameObject())) {
            float size = std::clamp(e.rect.height * 0.35f, 14.0f, 48.0f) * fit.scale;
            TextStyle ink{int(std::lround(size)), Color{0.1f, 0.1f, 0.12f, c.a * 0.85f},
                          TextAlignX::Centre, TextAlignY::Middle, true};
            text(sprite->caption(), box, ink);
        }
        if (turned != 0) turn(first, box, turned);
    }
    // Immediate-mode labels are placed and sized in window pixels by the code that draws them
    // (as the screen's size measures them), from their top left; one that gives no size reads
    // as the interface's small print at the canvas' scale.
    for (const Gui::Label& l : gui.labels()) {
        float size = l.fontSize > 0 ? float(l.fontSize) : kGuiFontSize * fit.scale;
        text(l.text, l.rect, TextStyle{int(std::lround(size)), l.color});
    }
    flush();
}

}  // namespace curbside
