/*
 * Runs a two-answer dialog over the whole window: open() arms it, a key or a press and release on
 * one button settles it, and takeAnswer() hands the result over once. The layout is in canvas
 * units, and canvasRect() turns it into window pixels for both drawing and hit tests, so the two
 * agree. Both rely on the size and scale from setWindowSize(), which must therefore follow the
 * window's current size.
 */
#include "platform/window/EraseConfirm.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Sprite.h"
#include "platform/render/gl/SceneRenderer.h"

namespace curbside {

namespace {

// The game's dialog on the 1280 x 720 canvas (the scene generators' `dialog`): the box, the
// title and message rows, the two answers; the colours of tools/game_data.py.
constexpr float kBoxX = 340, kBoxY = 170, kBoxW = 600, kBoxH = 380;
constexpr float kTitleY = 190, kTitleH = 60, kMessageX = 370, kMessageY = 270, kMessageW = 540,
                kMessageH = 140;
constexpr float kAnswerY = 440, kAnswerW = 220, kAnswerH = 80, kEraseX = 400, kKeepX = 660;
constexpr float kTitleSize = 36, kMessageSize = 28, kAnswerSize = 30;
constexpr float kRing = 4;  // the chosen answer's white rim, canvas units
constexpr Color kShade{0, 0, 0, 0.65f};
constexpr Color kBox{0.16f, 0.18f, 0.24f, 1};
constexpr Color kTitle{1.0f, 0.8f, 0.15f, 1};
constexpr Color kInk{1, 1, 1, 1};
constexpr Color kErase{0.55f, 0.2f, 0.2f, 1};
constexpr Color kKeep{0.2f, 0.65f, 0.3f, 1};
// A button held down, as the game's own buttons.
constexpr float kHeldTint = 0.75f;

// The right and bottom edges count as outside: at scale 1 in a 1280 x 720 window the erase button
// takes x from 400 up to, but not including, 620.
bool inside(const Rect& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Rounds to whole pixels and never goes below 1, so text keeps a usable size in a tiny window; 36
// units at scale 0.5 give 18.
int px(float canvasUnits, float scale) {
    return std::max(1, int(std::lround(canvasUnits * scale)));
}

Color tinted(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

// Starts with Keep chosen, so Return pressed straight away erases nothing, and drops an answer
// left untaken from an earlier opening. Either sprite may be null; plain rectangles are drawn
// then.
void EraseConfirm::open(Texts texts, std::shared_ptr<const Sprite> panel,
                        std::shared_ptr<const Sprite> button) {
    texts_ = std::move(texts);
    panel_ = std::move(panel);
    button_ = std::move(button);
    open_ = true;
    eraseChosen_ = false;
    pressed_ = Pressed::None;
    answer_ = Answer::None;
}

void EraseConfirm::setWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
    // The smaller ratio lets the whole canvas fit: 1920 x 720 gives min(1.5, 1) = 1.
    scale_ = std::min(float(width) / 1280.0f, float(height) / 720.0f);
    // A window without width or height would otherwise shrink every rectangle to nothing.
    if (!(scale_ > 0)) scale_ = 1;
}

// Closes the dialog but leaves the answer waiting for takeAnswer(), which works after closing.
void EraseConfirm::give(Answer answer) {
    answer_ = answer;
    open_ = false;
    pressed_ = Pressed::None;
}

void EraseConfirm::key(KeyCode key) {
    if (!open_) return;
    switch (key) {
        case KeyCode::Escape:
            give(Answer::Keep);
            break;
        case KeyCode::Return:
        case KeyCode::Space:
            give(eraseChosen_ ? Answer::Erase : Answer::Keep);
            break;
        case KeyCode::LeftArrow:
        case KeyCode::A:
            eraseChosen_ = true;
            break;
        case KeyCode::RightArrow:
        case KeyCode::D:
            eraseChosen_ = false;
            break;
        case KeyCode::Tab:
            eraseChosen_ = !eraseChosen_;
            break;
        default:
            break;
    }
}

// Returns true for every press while open, even one beside the box. The press only marks a button;
// the answer waits for the release.
bool EraseConfirm::pointerDown(float x, float y) {
    if (!open_) return false;
    pressed_ = inside(eraseButton(), x, y)  ? Pressed::Erase
               : inside(keepButton(), x, y) ? Pressed::Keep
                                            : Pressed::None;
    return true;
}

bool EraseConfirm::pointerUp(float x, float y) {
    if (!open_) return false;
    // Copied before clearing, so a release elsewhere cancels the press and still ends the held
    // look.
    Pressed p = pressed_;
    pressed_ = Pressed::None;
    if (p == Pressed::Erase && inside(eraseButton(), x, y)) give(Answer::Erase);
    if (p == Pressed::Keep && inside(keepButton(), x, y)) give(Answer::Keep);
    return true;
}

EraseConfirm::Answer EraseConfirm::takeAnswer() {
    Answer a = answer_;
    answer_ = Answer::None;
    return a;
}

Rect EraseConfirm::canvasRect(float x, float y, float w, float h) const {
    // The canvas' middle stays in the window's middle at any shape (as the dialogs' anchors).
    const float s = scale_;
    // At 1920 x 1080 the scale is 1.5, so the erase button's left edge lies at 960 + (400 - 640) *
    // 1.5 = 600.
    return {float(width_) * 0.5f + (x - 640) * s, float(height_) * 0.5f + (y - 360) * s, w * s,
            h * s};
}

Rect EraseConfirm::box() const {
    return canvasRect(kBoxX, kBoxY, kBoxW, kBoxH);
}
Rect EraseConfirm::eraseButton() const {
    return canvasRect(kEraseX, kAnswerY, kAnswerW, kAnswerH);
}
Rect EraseConfirm::keepButton() const {
    return canvasRect(kKeepX, kAnswerY, kAnswerW, kAnswerH);
}

void EraseConfirm::drawButton(SceneRenderer& r, const Rect& b, const std::string& caption,
                              Color color, bool chosen, bool held) const {
    const float s = scale_;
    if (chosen) {
        float ring = kRing * s;
        // The rim is a larger shape drawn first; the face then covers all but its outer 4 units.
        Rect rim{b.x - ring, b.y - ring, b.width + 2 * ring, b.height + 2 * ring};
        if (button_)
            r.overlayPicture(*button_, rim.x, rim.y, rim.width, rim.height, kInk, s);
        else
            r.overlayRect(rim.x, rim.y, rim.width, rim.height, kInk);
    }
    Color face = held ? tinted(color, kHeldTint) : color;
    if (button_)
        r.overlayPicture(*button_, b.x, b.y, b.width, b.height, face, s);
    else
        r.overlayRect(b.x, b.y, b.width, b.height, face);
    r.overlayText(caption, b.x, b.y, b.width, b.height, px(kAnswerSize, s), kInk);
}

void EraseConfirm::draw(SceneRenderer& r) const {
    if (!open_) return;
    const float s = scale_;
    // Uses the window's size, not the canvas, so the strips beside the canvas darken too.
    r.overlayRect(0, 0, float(width_), float(height_), kShade);
    Rect b = box();
    if (panel_)
        r.overlayPicture(*panel_, b.x, b.y, b.width, b.height, kBox, s);
    else
        r.overlayRect(b.x, b.y, b.width, b.height, kBox);
    Rect title = canvasRect(kBoxX, kTitleY, kBoxW, kTitleH);
    r.overlayText(texts_.title, title.x, title.y, title.width, title.height, px(kTitleSize, s),
                  kTitle);
    Rect message = canvasRect(kMessageX, kMessageY, kMessageW, kMessageH);
    r.overlayText(texts_.message, message.x, message.y, message.width, message.height,
                  px(kMessageSize, s), kInk);
    drawButton(r, eraseButton(), texts_.erase, kErase, eraseChosen_, pressed_ == Pressed::Erase);
    drawButton(r, keepButton(), texts_.keep, kKeep, !eraseChosen_, pressed_ == Pressed::Keep);
    r.flushOverlay();
}

}  // namespace curbside
