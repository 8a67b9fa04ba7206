#pragma once

#include <functional>
#include <string_view>

namespace curbside {

/// What the host application shows over the game on a phone: its rewarded videos, tips,
/// service screens, the links it opens and the interstitial adverts. The host and ads
/// stand-ins tell it what happens; the window draws it (HostOverlay). Headless runs have none,
/// and the stand-ins then only log and record.
///
/// A rewarded video and an interstitial take the whole screen, as a phone's host opens them
/// over the game's view: while one is up the game behind it stands still (`holdsGame`, which
/// the engine asks every frame). Tips, panels and links are drawn over a game that runs on.
class HostScreen {
  public:
    virtual ~HostScreen() = default;

    /// A rewarded video of `seconds` of real time starts playing (after any still playing).
    /// `ended(true)` when it played to the end, `ended(false)` when the player closed it early;
    /// never after `clear`.
    virtual void playVideo(double seconds, std::function<void(bool watched)> ended) = 0;
    /// A short message that shows for a few seconds and fades.
    virtual void showTip(std::string_view text) = 0;
    /// A service screen of the host: a titled dialog (a title and its text, which may be
    /// empty), kept until the player dismisses it.
    virtual void showPanel(std::string_view title, std::string_view text) = 0;
    /// A link the game opened (a store page, an advert's address), named until dismissed.
    virtual void showLink(std::string_view url) = 0;
    /// A full-screen advert, kept until the player closes it; then `closed()`.
    virtual void showInterstitial(std::function<void()> closed) = 0;
    /// A full-screen screen is up (a video, playing or waiting its turn, or an advert): the
    /// game stands still until it goes.
    virtual bool holdsGame() const = 0;
    /// Real time passes (the host's clock, ticked by the engine at the end of every frame).
    virtual void advance(double realSeconds) = 0;
    /// Everything shown goes at once, calling nothing back (the app stopped).
    virtual void clear() = 0;
};

}  // namespace curbside
