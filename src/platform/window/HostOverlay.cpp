/*
 * Keeps the videos, adverts, panels and tips laid over the game in lists, runs their time, takes
 * presses on them and draws them. The layer that covers the game is not stored: top() works it out
 * from which lists hold something, so input and closing agree on it. A press is noted in press_
 * and acts at its release, through close(), which the back key reaches by closeTop(). Sizes and
 * hit tests come from the width, height and scale that setWindowSize() stores, so a resize has to
 * reach it before the next event or frame.
 */
#include "platform/window/HostOverlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/gl/SceneRenderer.h"

namespace curbside {

namespace {

// Layout in canvas units (1280 x 720), scaled to the window by scale().
constexpr float kClose = 56, kCloseMargin = 16;  // the full-screen close button, top right
constexpr float kPanelW = 720, kPanelH = 240;    // a service panel, centred
constexpr float kPanelClose = 48, kPanelCloseMargin = 8;
// The newest tip's lower edge, canvas units from the top: a dialog's box starts at 170.
constexpr float kTipH = 48, kTipGap = 8, kTipPadding = 24, kTipLowerEdge = 170;
constexpr float kBar = 6;  // the video's progress bar along the bottom edge

// A countdown or a reward ends in the frame whose time reaches it; the slack keeps a sum of
// frame times (60 x 1/60) that lands a hair short from costing a frame, as the host's does.
constexpr double kDueSlack = 1e-9;

constexpr std::string_view kLinkTitle = "↗ 链接 LINK";
constexpr std::string_view kAdvertCaption = "广告 AD";
constexpr std::string_view kVideoCaption = "奖励视频 VIDEO";

// The right and bottom edges are outside, so the empty rectangle closeButtonOf() gives for no
// layer contains no point.
bool inside(const Rect& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// At least one pixel: 22 units at scale 1.5 give 33, and at scale 0.01 they give 1 instead of 0.
int px(float canvasUnits, float scale) {
    return std::max(1, int(std::lround(canvasUnits * scale)));
}

}  // namespace

void HostOverlay::setWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
    // The tighter side decides: 1920 x 1080 gives 1.5, while 640 x 720 gives 0.5 from its width.
    scale_ = std::min(float(width) / 1280.0f, float(height) / 720.0f);
    // A window of no width or height would give scale 0, by which drawClose() divides.
    if (!(scale_ > 0)) scale_ = 1;
}

void HostOverlay::playVideo(double seconds, std::function<void(bool)> ended) {
    // The length goes in twice: the first stays as the total for the progress bar, the second is
    // what advance() counts down.
    videos_.push_back({seconds, seconds, std::move(ended)});
}

void HostOverlay::showTip(std::string_view text) {
    if (tips_.size() >= kMaxTips) tips_.erase(tips_.begin());
    // Worded once, as it arrives: a wording set later does not change tips already up.
    tips_.push_back({wording_ ? wording_(text) : std::string(text), 0});
}

void HostOverlay::showPanel(std::string_view title, std::string_view text) {
    if (panels_.size() >= kMaxPanels) panels_.erase(panels_.begin());
    panels_.push_back({std::string(title), std::string(text)});
}

void HostOverlay::showLink(std::string_view url) {
    showPanel(kLinkTitle, url);
    if (opensLinks_) openInBrowser(std::string(url));
}

void HostOverlay::showInterstitial(std::function<void()> closed) {
    adverts_.push_back(std::move(closed));
}

// One video at most ends in a call, and time beyond its end is not taken from the next one. A
// panel on top does not stop the countdown.
void HostOverlay::advance(double realSeconds) {
    if (!videos_.empty()) {
        Video& v = videos_.front();
        v.left -= realSeconds;
        if (v.left <= kDueSlack) {
            // Off the list before the call: the host may ask for the next video in it.
            auto ended = std::move(v.ended);
            // `v` refers into the list, so it must not be used from here on.
            videos_.erase(videos_.begin());
            if (ended) ended(true);
        }
    }
    // Runs after the video's callback, so a tip shown from there is aged by this frame too.
    for (Tip& t : tips_)
        t.age += realSeconds;
    // Gone at 3 seconds (2.5 + 0.5), when tipAlpha() has reached 0.
    std::erase_if(tips_, [](const Tip& t) { return t.age >= kTipSeconds + kTipFadeSeconds; });
}

// The callbacks are dropped without being called: a video cleared here reports neither watched nor
// closed early.
void HostOverlay::clear() {
    videos_.clear();
    adverts_.clear();
    tips_.clear();
    panels_.clear();
    press_ = {};
}

// Asked from the top down, the reverse of the order draw() paints in; the two must stay in step,
// or presses would go to a screen other than the one seen.
HostOverlay::Layer HostOverlay::top() const {
    if (!panels_.empty()) return Layer::Panel;
    if (!videos_.empty()) return Layer::Video;
    if (!adverts_.empty()) return Layer::Advert;
    return Layer::None;
}

// The layer's list must not be empty; both callers pass a layer that top() has just given. Panels
// close from the back, the newest first, while videos and adverts close from the front, the oldest
// first.
void HostOverlay::close(Layer layer) {
    switch (layer) {
        case Layer::Panel:
            panels_.pop_back();
            break;
        case Layer::Video: {
            // Taken off the list before the call, as in advance(), so that the callback can queue
            // another video without disturbing this one.
            auto ended = std::move(videos_.front().ended);
            videos_.erase(videos_.begin());
            if (ended) ended(false);
            break;
        }
        case Layer::Advert: {
            auto closed = std::move(adverts_.front());
            adverts_.erase(adverts_.begin());
            if (closed) closed();
            break;
        }
        case Layer::None:
            break;
    }
}

bool HostOverlay::closeTop() {
    Layer layer = top();
    if (layer == Layer::None) return false;
    // Forgets a finger still down on the ×. With two videos queued, its release would otherwise
    // find the same layer on top and close the second one as well.
    press_ = {};
    close(layer);
    return true;
}

bool HostOverlay::pointerDown(int pointer, float x, float y) {
    Layer layer = top();
    if (layer == Layer::None) return false;
    // One press is remembered for all pointers: a second finger going down replaces the first
    // one's.
    press_ = {};
    if (inside(closeButton(), x, y))
        press_ = {pointer, Target::Close, layer};
    else if (layer == Layer::Panel && !inside(panelBox(), x, y))
        press_ = {pointer, Target::Beside, layer};
    // Taken even when it hit nothing, so that a press on a covering screen does not reach the game
    // behind it.
    return true;
}

bool HostOverlay::pointerUp(int pointer, float x, float y) {
    bool own = press_.pointer == pointer && press_.target != Target::None;
    // Worked out before anything closes: the release that closes the last screen still belongs to
    // the overlay and must not go on to the game.
    bool taken = own || covers();
    // Copied and reset before close(), whose callbacks run the host's code and may change the
    // overlay's state.
    Press p = press_;
    if (press_.pointer == pointer) press_ = {};
    // Closed only when the layer pressed is still the top one (a panel may have come over the
    // video meanwhile) and the release lands where the press did.
    if (own && p.layer == top()) {
        if (p.target == Target::Close && inside(closeButton(), x, y)) close(p.layer);
        if (p.target == Target::Beside && !inside(panelBox(), x, y)) close(p.layer);
    }
    return taken;
}

double HostOverlay::videoSecondsLeft() const {
    return videos_.empty() ? 0 : std::max(0.0, videos_.front().left);
}

int HostOverlay::countdown() const {
    if (videos_.empty()) return 0;
    // Rounded up: 4.2 seconds left show 5. The slack keeps 4.0000000005 at 4, and the floor of 1
    // means a video on screen does not show 0.
    return std::max(1, int(std::ceil(videos_.front().left - kDueSlack)));
}

std::size_t HostOverlay::videosWaiting() const {
    // The sizes are unsigned, so an empty list must not reach the subtraction.
    return videos_.empty() ? 0 : videos_.size() - 1;
}

float HostOverlay::tipAlpha(std::size_t i) const {
    double age = tips_[i].age;
    if (age < kTipSeconds) return 1;
    // At an age of 2.75 seconds this is 1 - 0.25 / 0.5 = 0.5.
    return float(std::clamp(1 - (age - kTipSeconds) / kTipFadeSeconds, 0.0, 1.0));
}

// Takes the layer rather than asking top(), because a video or advert under a panel is drawn with
// its button too. In a 1280 x 720 window the full-screen button starts at (1208, 16) and the
// panel's at (944, 248).
Rect HostOverlay::closeButtonOf(Layer layer) const {
    const float s = scale_;
    switch (layer) {
        case Layer::Panel: {
            Rect b = panelBox();
            float side = kPanelClose * s, m = kPanelCloseMargin * s;
            return {b.x + b.width - m - side, b.y + m, side, side};
        }
        case Layer::Video:
        case Layer::Advert:
            return {float(width_) - (kCloseMargin + kClose) * s, kCloseMargin * s, kClose * s,
                    kClose * s};
        case Layer::None:
            break;
    }
    return {};
}

Rect HostOverlay::panelBox() const {
    const float s = scale_;
    return {float(width_) * 0.5f - kPanelW * 0.5f * s, float(height_) * 0.5f - kPanelH * 0.5f * s,
            kPanelW * s, kPanelH * s};
}

bool HostOverlay::openInBrowser(const std::string& url) {
    // SDL returns 0 when the address was handed over and a negative number on failure.
    return SDL_OpenURL(url.c_str()) == 0;
}

// -------------------------------------------------------------------------------------------
// Drawing, bottom layer first; one flush draws it all over the game's frame.

void HostOverlay::draw(SceneRenderer& r) {
    // Nothing is queued or flushed on a frame without screens or tips.
    if (!covers() && tips_.empty()) return;
    if (!adverts_.empty()) drawAdvert(r);
    if (!videos_.empty()) drawVideo(r, videos_.front());
    if (!panels_.empty()) drawPanel(r, panels_.back());
    // Last, so that tips stay readable over a video, an advert or a panel.
    drawTips(r);
    r.flushOverlay();
}

void HostOverlay::fittedText(SceneRenderer& r, std::string_view text, Rect box, float pixelSize,
                             Color c) {
    int size = std::max(1, int(std::lround(pixelSize)));
    float w = r.textWidth(text, size);
    // Shrinks in proportion and rounds down: 30 pixel text measuring 800 in a box of 600 becomes
    // 22.
    if (w > box.width && w > 0) size = std::max(1, int(float(size) * box.width / w));
    r.overlayText(text, box.x, box.y, box.width, box.height, size, c);
}

void HostOverlay::drawClose(SceneRenderer& r, Layer layer, Color back, Color ink) {
    Rect c = closeButtonOf(layer);
    // Held down: a shade darker, as the game's own buttons.
    if (press_.target == Target::Close && press_.layer == layer)
        back = {back.r * 0.7f, back.g * 0.7f, back.b * 0.7f, back.a};
    r.overlayRect(c.x, c.y, c.width, c.height, back);
    // Dividing by the scale gives canvas units again, which px() scales once: a 56 unit button
    // gets a 42 unit sign, 63 pixels at scale 1.5.
    r.overlayText("×", c.x, c.y, c.width, c.height, px(c.height / scale_ * 0.75f, scale_), ink);
}

void HostOverlay::drawVideo(SceneRenderer& r, const Video& v) {
    const float s = scale_, W = float(width_), H = float(height_);
    r.overlayRect(0, 0, W, H, {0.04f, 0.04f, 0.05f, 1});
    // The "film": a 16:9 picture as large as fits between the top and bottom controls.
    float ph = std::min(H - 2 * (kClose + 2 * kCloseMargin) * s, W * 9.0f / 16.0f);
    // At 1280 x 720 the controls leave a height of 720 - 176 = 544, so the film is about 967 wide;
    // in a tall window the width limits it instead.
    float pw = ph * 16.0f / 9.0f;
    Rect film{(W - pw) * 0.5f, (H - ph) * 0.5f, pw, ph};
    r.overlayRect(film.x, film.y, film.width, film.height, {0.13f, 0.17f, 0.24f, 1});
    r.overlayRect(film.x, film.y + film.height * 0.62f, film.width, film.height * 0.38f,
                  {0.2f, 0.24f, 0.2f, 1});
    r.overlayText("▶", film.x, film.y, film.width, film.height, px(140, s), {1, 1, 1, 0.8f});
    // Countdown, top left: whole seconds left.
    char number[12];
    // Twelve characters hold the longest int: a sign, ten digits and the end mark.
    std::snprintf(number, sizeof number, "%d", countdown());
    Rect badge{kCloseMargin * s, kCloseMargin * s, kClose * s, kClose * s};
    r.overlayRect(badge.x, badge.y, badge.width, badge.height, {1, 1, 1, 0.16f});
    r.overlayText(number, badge.x, badge.y, badge.width, badge.height, px(32, s), {1, 1, 1, 1});
    drawClose(r, Layer::Video, {1, 1, 1, 0.16f}, {1, 1, 1, 1});
    // Caption and progress along the bottom.
    float captionH = 32 * s;
    fittedText(r, kVideoCaption, {0, H - kBar * s - captionH - 8 * s, W, captionH}, 20 * s,
               {1, 1, 1, 0.6f});
    // With 7.5 of 30 seconds left the bar is at 0.75; a video of no length shows it full rather
    // than dividing by zero.
    float done = v.seconds > 0 ? float(std::clamp(1 - v.left / v.seconds, 0.0, 1.0)) : 1;
    r.overlayRect(0, H - kBar * s, W, kBar * s, {1, 1, 1, 0.2f});
    r.overlayRect(0, H - kBar * s, W * done, kBar * s, {1.0f, 0.78f, 0.2f, 1});
}

void HostOverlay::drawAdvert(SceneRenderer& r) {
    const float s = scale_, W = float(width_), H = float(height_);
    r.overlayRect(0, 0, W, H, {0.95f, 0.95f, 0.96f, 1});
    // The advert's picture: a card of another game's colours, with its label big on it.
    float cw = std::min(W * 0.7f, 900 * s), ch = cw * 9.0f / 16.0f;
    // At 1280 x 720 the card is 896 x 504 at (192, 108); the 900 unit limit takes over in wider
    // windows.
    Rect card{(W - cw) * 0.5f, (H - ch) * 0.5f, cw, ch};
    r.overlayRect(card.x, card.y, card.width, card.height, {0.16f, 0.47f, 0.86f, 1});
    r.overlayRect(card.x, card.y + card.height * 0.7f, card.width, card.height * 0.3f,
                  {0.98f, 0.62f, 0.16f, 1});
    fittedText(r, kAdvertCaption, {card.x, card.y, card.width, card.height * 0.7f}, 110 * s,
               {1, 1, 1, 1});
    r.overlayText("▶", card.x, card.y + card.height * 0.7f, card.width, card.height * 0.3f,
                  px(56, s), {1, 1, 1, 1});
    // The advert badge, top left, as the ads service marks every advert.
    Rect badge{kCloseMargin * s, kCloseMargin * s, 120 * s, 40 * s};
    r.overlayRect(badge.x, badge.y, badge.width, badge.height, {1.0f, 0.78f, 0.2f, 1});
    fittedText(r, kAdvertCaption, badge, 22 * s, {0.1f, 0.1f, 0.12f, 1});
    drawClose(r, Layer::Advert, {0, 0, 0, 0.45f}, {1, 1, 1, 1});
}

void HostOverlay::drawPanel(SceneRenderer& r, const Panel& p) {
    const float s = scale_;
    r.overlayRect(0, 0, float(width_), float(height_), {0, 0, 0, 0.5f});
    Rect b = panelBox();
    r.overlayRect(b.x, b.y, b.width, b.height, {0.98f, 0.98f, 0.99f, 1});
    float titleH = 80 * s, inset = (kPanelClose + 2 * kPanelCloseMargin) * s;
    // Inset on both sides though the × is on the right alone, which keeps the title centred.
    // Without a text the title has the panel's whole height.
    Rect title{b.x + inset, b.y, b.width - 2 * inset, p.text.empty() ? b.height : titleH};
    fittedText(r, p.title, title, 30 * s, {0.1f, 0.1f, 0.12f, 1});
    if (!p.text.empty()) {
        r.overlayRect(b.x + 24 * s, b.y + titleH, b.width - 48 * s, std::max(1.0f, s),
                      {0.85f, 0.86f, 0.88f, 1});
        Rect body{b.x + 24 * s, b.y + titleH, b.width - 48 * s, b.height - titleH};
        fittedText(r, p.text, body, 24 * s, {0.22f, 0.24f, 0.28f, 1});
    }
    drawClose(r, Layer::Panel, {0, 0, 0, 0.07f}, {0.2f, 0.2f, 0.22f, 1});
}

Rect HostOverlay::tipBox(std::size_t i, float width) const {
    const float s = scale_, W = float(width_);
    // Long tips stop 16 units from either side of the window.
    float w = std::min(width, W - 32 * s);
    // Newest lowest, the older ones stacked above it.
    std::size_t above = tips_.size() > i ? tips_.size() - 1 - i : 0;
    // With two tips the newer one's lower edge is at 170 units and the older one's at 170 - 56 =
    // 114.
    float bottom = kTipLowerEdge * s - float(above) * (kTipH + kTipGap) * s;
    return {(W - w) * 0.5f, bottom - kTipH * s, w, kTipH * s};
}

void HostOverlay::drawTips(SceneRenderer& r) {
    const float s = scale_;
    const int size = px(22, s);
    for (std::size_t k = 0; k < tips_.size(); ++k) {
        float a = tipAlpha(k);
        // Measured at the same size fittedText() starts from; it shrinks the text when tipBox()
        // had to cap the width.
        Rect box = tipBox(k, r.textWidth(tips_[k].text, size) + 2 * kTipPadding * s);
        r.overlayRect(box.x, box.y, box.width, box.height, {0.1f, 0.1f, 0.12f, 0.85f * a});
        fittedText(r, tips_[k].text,
                   {box.x + kTipPadding * s, box.y, box.width - 2 * kTipPadding * s, box.height},
                   22 * s, {1, 1, 1, a});
    }
}

}  // namespace curbside
