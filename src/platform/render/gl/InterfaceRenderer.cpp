#include "platform/render/gl/InterfaceRenderer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "platform/content/Sprite.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gui.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {

constexpr float kGuiFontSize = 16;  // canvas units, for a label that gives no size
// Button tints, as multipliers of the image's colour.
constexpr float kHoverTint = 0.92f, kPressedTint = 0.75f, kDisabledTint = 0.7f,
                kDisabledAlpha = 0.55f;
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

InterfaceRenderer::InterfaceRenderer(GlDevice& device, std::filesystem::path contentDir,
                                     std::string fontFile)
    : device_(device), contentDir_(std::move(contentDir)), fontFile_(std::move(fontFile)) {}

InterfaceRenderer::~InterfaceRenderer() = default;

bool InterfaceRenderer::init(std::string& error) {
    glyphs_ = std::make_unique<GlyphAtlas>(device_, fontFile_);
    if (!glyphs_->ready()) {
        error = glyphs_->error();
        return false;
    }
    return true;
}

const InterfaceRenderer::Picture& InterfaceRenderer::pictureFor(const std::string& path) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    Picture p;
    std::filesystem::path file = contentDir_ / (path + ".png");
    int w = 0, h = 0, channels = 0;
    if (std::filesystem::exists(file)) {
        if (stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4)) {
            p.texture = device_.createRgbaTexture(w, h, data);
            stbi_image_free(data);
        }
    }
    return pictures_[path] = p;
}

void InterfaceRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                             float v1, Color c) {
    batch_.push_back({x0, y0, u0, v0, c.r, c.g, c.b, c.a});
    batch_.push_back({x1, y0, u1, v0, c.r, c.g, c.b, c.a});
    batch_.push_back({x1, y1, u1, v1, c.r, c.g, c.b, c.a});
    batch_.push_back({x0, y1, u0, v1, c.r, c.g, c.b, c.a});
}

void InterfaceRenderer::flush() {
    device_.drawUi(batch_, GlDevice::UiMode::Glyphs, glyphs_->texture());
    batch_.clear();
}

void InterfaceRenderer::text(std::string_view s, float x, float y, float w, float h, int pixelSize,
                             Color c, bool centred) {
    if (pixelSize <= 0 || s.empty()) return;
    GlyphAtlas::Metrics m = glyphs_->metrics(pixelSize);
    int lines = 1 + int(std::count(s.begin(), s.end(), '\n'));
    float top = centred ? y + (h - m.lineHeight * float(lines)) * 0.5f : y;
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line) {
        std::size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        std::string_view row = s.substr(start, end - start);
        float rowWidth = 0;
        for (std::size_t at = 0; at < row.size();)
            rowWidth += glyphs_->glyph(GlyphAtlas::decode(row, at), pixelSize).advance;
        float pen = std::round(centred ? x + (w - rowWidth) * 0.5f : x);
        float baseline = std::round(top + m.ascender + m.lineHeight * float(line));
        for (std::size_t at = 0; at < row.size();) {
            const GlyphAtlas::Glyph& g = glyphs_->glyph(GlyphAtlas::decode(row, at), pixelSize);
            if (g.width > 0) {
                float gx = pen + float(g.left), gy = baseline - float(g.top);
                quad(gx, gy, gx + float(g.width), gy + float(g.height), g.u0, g.v0, g.u1, g.v1, c);
            }
            pen += g.advance;
        }
        start = end + 1;
    }
}

void InterfaceRenderer::draw(CanvasElements& canvas, const Gui& gui, int width, int height,
                             std::vector<const GameObject*>& drawn) {
    CanvasScaler::Fit fit = CanvasScaler::fit(width, height);
    auto solid = [&](float x0, float y0, float x1, float y1, Color c) {
        quad(x0, y0, x1, y1, 0, 0, kWhiteU, kWhiteU, c);
    };
    for (const CanvasElements::Element& e : canvas.elements(fit)) {
        Vec3 a = fit.toWindow(e.rect.x, e.rect.y);
        Vec3 b = fit.toWindow(e.rect.x + e.rect.width, e.rect.y + e.rect.height);
        if (b.x > 0 && a.x < float(width) && b.y > 0 && a.y < float(height))
            drawn.push_back(&e.component->gameObject());
        if (e.kind == CanvasElements::Kind::Text) {
            auto* t = static_cast<Text*>(e.component);
            int px = int(std::lround(float(t->fontSize) * fit.scale));
            text(t->text, a.x, a.y, b.x - a.x, b.y - a.y, px, t->color, true);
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
        }
        float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        float x1 = a.x + (b.x - a.x) * fill;
        const Sprite* sprite = image->shownSprite();
        if (!sprite) {
            solid(a.x, a.y, x1, b.y, c);
            continue;
        }
        const Picture& p = pictureFor(sprite->path());
        if (p.texture != GlDevice::kNoTexture) {
            flush();
            quad(a.x, a.y, x1, b.y, 0, 0, fill, 1, c);
            device_.drawUi(batch_, GlDevice::UiMode::Picture, p.texture);
            batch_.clear();
            continue;
        }
        // A picture card: its colour, and its caption unless a label of its own names it.
        solid(a.x, a.y, x1, b.y, times(sprite->color(), c));
        if (!sprite->caption().empty() && !hasLabel(image->gameObject())) {
            int px = int(std::lround(std::clamp(e.rect.height * 0.35f, 14.0f, 48.0f) * fit.scale));
            Color ink{0.1f, 0.1f, 0.12f, c.a * 0.85f};
            text(sprite->caption(), a.x, a.y, b.x - a.x, b.y - a.y, px, ink, true);
        }
    }
    // Immediate-mode labels are placed and sized in window pixels by the code that draws them
    // (as the screen's size measures them); one that gives no size reads as the interface's
    // small print at the canvas' scale.
    for (const Gui::Label& l : gui.labels()) {
        float size = l.fontSize > 0 ? float(l.fontSize) : kGuiFontSize * fit.scale;
        text(l.text, l.rect.x, l.rect.y, l.rect.width, l.rect.height, int(std::lround(size)),
             l.color, false);
    }
    flush();
}

}  // namespace curbside
