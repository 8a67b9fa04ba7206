#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/host/HostScreen.h"

namespace curbside {

class SceneRenderer;

/// The host's screens in the game's window, drawn over the game's frame as a phone shows them:
/// a rewarded video (full screen, a countdown, a close button), the interstitial advert (full
/// screen, a close button), service panels and links (a small panel, dismissed by its close
/// button or a tap beside it) and tips (toasts near the top that fade, newest lowest).
///
/// Adverts, videos and panels cover the game, in that order from the bottom: while one is up
/// the pointer reaches only the overlay (PointerRouter asks it first). Tips cover nothing.
/// Adverts and videos also hold the game (`holdsGame`): it stands still behind them.
/// Sizes are in canvas units scaled as the canvas is, `scale()` = min(W / 1280, H / 720) of
/// the window's pixels, so the close buttons sit at the same place on every window shape
/// (docs/AUTOMATION.md gives the rule).
class HostOverlay : public HostScreen {
  public:
    /// What covers the game, topmost first when several are up.
    enum class Layer { None, Advert, Video, Panel };

    static constexpr double kTipSeconds = 2.5;      ///< a tip at full strength
    static constexpr double kTipFadeSeconds = 0.5;  ///< then fading out
    static constexpr std::size_t kMaxTips = 4;      ///< more push the oldest out
    static constexpr std::size_t kMaxPanels = 4;    ///< more push the oldest out

    /// The window's size in pixels (for layout and hit tests).
    void setWindowSize(int width, int height);
    /// A player's session: links also open in the browser. Never under scripts and tests.
    void setOpensLinks(bool opens) { opensLinks_ = opens; }
    /// How a tip's text is worded on screen (the player's language); as it came without one.
    using Wording = std::function<std::string(std::string_view)>;
    void setWording(Wording wording) { wording_ = std::move(wording); }

    void playVideo(double seconds, std::function<void(bool watched)> ended) override;
    void showTip(std::string_view text) override;
    void showPanel(std::string_view title, std::string_view text) override;
    void showLink(std::string_view url) override;
    void showInterstitial(std::function<void()> closed) override;
    void advance(double realSeconds) override;
    void clear() override;

    /// A press at window pixels: true when the overlay takes it (something covers the game).
    bool pointerDown(int pointer, float x, float y);
    /// The release: true when the overlay takes it (its own press, or something covers the
    /// game). A press and release on the top layer's close button close it; for a panel, a
    /// press and release beside it too.
    bool pointerUp(int pointer, float x, float y);

    Layer top() const;
    bool covers() const { return top() != Layer::None; }
    /// A video or an advert is up, under any panels: the game behind stands still.
    bool holdsGame() const override { return !videos_.empty() || !adverts_.empty(); }
    /// The back key on the topmost screen: as its × (a video closed early pays nothing);
    /// false when nothing covers the game.
    bool closeTop();

    /// The video on screen: real seconds left, the whole seconds its countdown shows (rounded
    /// up) and how many more wait behind it. 0 when none plays.
    double videoSecondsLeft() const;
    int countdown() const;
    std::size_t videosWaiting() const;
    std::size_t tipCount() const { return tips_.size(); }
    /// Tip `i`, oldest first: its text and strength (1 shown, falling to 0 as it fades).
    const std::string& tipText(std::size_t i) const { return tips_[i].text; }
    float tipAlpha(std::size_t i) const;
    /// Tip `i`'s box in window pixels, `width` pixels wide (its text and padding), centred
    /// across the window. The newest lies in the band under the menu's top bar and the driving
    /// scenes' read-outs, above where every dialog's box starts (canvas units 122 to 170), so
    /// that it covers none of the buttons along the bottom (the garage's drive button, the
    /// dialogs' answers); older ones stack above it.
    Rect tipBox(std::size_t i, float width) const;
    std::size_t panelCount() const { return panels_.size(); }
    /// The topmost panel's title and text.
    const std::string& panelTitle() const { return panels_.back().title; }
    const std::string& panelText() const { return panels_.back().text; }

    /// Canvas units to window pixels.
    float scale() const { return scale_; }
    /// The close button of the top layer in window pixels; empty when nothing covers the game.
    Rect closeButton() const { return closeButtonOf(top()); }
    /// The topmost panel's box in window pixels.
    Rect panelBox() const;

    /// Draws everything shown over the frame the renderer has just drawn (GL context current).
    void draw(SceneRenderer& renderer);

    /// Opens the address in the system's browser; false when there is none to open it.
    static bool openInBrowser(const std::string& url);

  private:
    struct Video {
        double seconds = 0, left = 0;
        std::function<void(bool)> ended;
    };
    struct Tip {
        std::string text;
        double age = 0;  ///< real seconds shown
    };
    struct Panel {
        std::string title, text;
    };
    enum class Target { None, Close, Beside };
    struct Press {
        int pointer = -1;
        Target target = Target::None;
        Layer layer = Layer::None;
    };

    void close(Layer layer);
    Rect closeButtonOf(Layer layer) const;
    void drawVideo(SceneRenderer& r, const Video& video);
    void drawAdvert(SceneRenderer& r);
    void drawPanel(SceneRenderer& r, const Panel& panel);
    void drawTips(SceneRenderer& r);
    void drawClose(SceneRenderer& r, Layer layer, Color back, Color ink);
    /// One line centred in the rectangle, smaller than `pixelSize` when it would not fit.
    void fittedText(SceneRenderer& r, std::string_view text, Rect box, float pixelSize, Color c);

    int width_ = 1280, height_ = 720;
    float scale_ = 1;
    bool opensLinks_ = false;
    std::vector<Video> videos_;                   ///< the first plays, the rest wait
    std::vector<std::function<void()>> adverts_;  ///< each one's `closed`; the first is shown
    std::vector<Tip> tips_;                       ///< oldest first
    Wording wording_;
    std::vector<Panel> panels_;  ///< the last is on top
    Press press_;
};

}  // namespace curbside
