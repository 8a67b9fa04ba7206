/*
 * Answers the game's host calls by method name and pays for rewarded videos along one of two
 * routes. Without a screen, a request becomes a countdown in `pendingRewards_`; with one, the
 * screen plays the video and a callback decides. Both routes end in `sendReward`, which posts to
 * the attached sink. `update` drives the countdowns and the screen alike, so nothing is paid by
 * countdown unless it keeps being called with real time.
 */
#include "platform/host/ScriptedHost.h"

#include "platform/base/Log.h"

namespace curbside {

namespace {

// The host's own pages, as its screen names them: the host is not the game, so its captions
// are short and in both of the game's languages.
constexpr std::string_view kMoreGamesTitle = "更多游戏 MORE GAMES";
constexpr std::string_view kPrivacyTitle = "隐私政策 PRIVACY";

// A missing or non-text argument reads as empty. The view points into the caller's argument, so it
// is good only while that lives.
std::string_view textArgument(std::span<const HostArgument> arguments, std::size_t i) {
    if (i >= arguments.size()) return {};
    if (auto* s = std::get_if<std::string>(&arguments[i])) return *s;
    return {};
}

}  // namespace

void ScriptedHost::attach(HostMessageSink* sink) {
    sink_ = sink;
    pendingRewards_.clear();
    ++screenRun_;
}

// Only on-screen videos are cut off: countdowns begun without a screen keep running and still pay.
void ScriptedHost::setScreen(HostScreen* screen) {
    screen_ = screen;
    ++screenRun_;
}

std::optional<HostResult> ScriptedHost::call(std::string_view method,
                                             std::span<const HostArgument> arguments) {
    std::string line(method);
    for (auto& a : arguments) {
        line += ' ';
        if (auto* i = std::get_if<int>(&a))
            line += std::to_string(*i);
        else
            line += std::get<std::string>(a);
    }
    // Logged first, because the next statement moves the line away.
    if (log_ && (method == "showTip" || method == "openDialog")) log_->info("host: " + line);
    calls_.push_back(std::move(line));

    if (method == "getChannel") return HostResult{settings_.channel};
    if (method == "getAge") return HostResult{settings_.age};
    if (method == "getReward") return HostResult{settings_.reward};
    if (method == "getStatus" || method == "getPlan") return HostResult{0};
    if (method == "getAdProj") return HostResult{true};
    if (method == "openVideo") {
        if (screen_)
            playOnScreen();
        else if (settings_.videoCompletes)
            pendingRewards_.push_back(settings_.rewardDelay);
        return std::nullopt;
    }
    if (method == "exit") {
        if (sink_) sink_->quitFromHost();
        return std::nullopt;
    }
    // What is left only shows something, so without a screen the recorded call is all that
    // happens.
    if (!screen_) return std::nullopt;
    if (method == "showTip") screen_->showTip(textArgument(arguments, 0));
    if (method == "openDialog")
        screen_->showPanel(textArgument(arguments, 0), textArgument(arguments, 1));
    if (method == "moreGame") screen_->showPanel(kMoreGamesTitle, {});
    if (method == "clickYS") screen_->showPanel(kPrivacyTitle, {});
    return std::nullopt;
}

void ScriptedHost::playOnScreen() {
    if (log_) log_->info("host: video shown");
    // Whether it pays is the host's answer at the request, as without a screen; the player
    // can still lose it by closing the video.
    bool completes = settings_.videoCompletes;
    // The run is copied at the request: if it was 3 and a new sink has made it 4, the callback
    // returns without paying.
    screen_->playVideo(settings_.rewardDelay, [this, run = screenRun_, completes](bool watched) {
        if (run != screenRun_) return;
        if (log_) log_->info(watched ? "host: video watched" : "host: video closed early");
        if (watched && completes) sendReward();
    });
}

void ScriptedHost::update(double realDeltaTime) {
    for (std::size_t i = 0; i < pendingRewards_.size();) {
        pendingRewards_[i] -= realDeltaTime;
        // The tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1e-16, which
        // should pay now and not a frame later.
        if (pendingRewards_[i] <= 1e-9) {
            sendReward();
            pendingRewards_.erase(pendingRewards_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Advances only when nothing was erased, since erasing moves the next countdown into
            // slot `i`.
            ++i;
        }
    }
    if (screen_) screen_->advance(realDeltaTime);
}

void ScriptedHost::sendReward() {
    if (sink_) sink_->postHostMessage(settings_.receiver, "RewardSuccess");
}

}  // namespace curbside
