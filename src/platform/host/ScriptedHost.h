#pragma once

#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostScreen.h"

namespace curbside {

class Log;

/// Stand-in for the native host application, used on the desktop and by automation scripts.
/// It answers the channel, age and reward queries from its settings, records every call, and
/// after a rewarded-video request that ends "complete" sends "RewardSuccess" to the receiver
/// object one second of real time later (a video the player cancels sends nothing). Tips and
/// dialogs it is asked to show are logged, as the player would see them.
///
/// With a screen (the window's), the video plays there for the same `rewardDelay` and the
/// reward comes when it has played to the end, unless the settings say the video is cancelled
/// or the player closes it early, and the game stands still behind it meanwhile (the screen
/// holds the game); tips, dialogs, the privacy policy and the more-games page are shown there
/// too, over a game that runs on.
class ScriptedHost : public HostApplication {
  public:
    struct Settings {
        std::string channel = "xiaomi";
        int age = 18;
        bool reward = true;
        bool videoCompletes = true;
        std::string receiver = "RewardNode";  ///< object the reward message goes to
        double rewardDelay = 1.0;             ///< real seconds from request to reward
    };

    explicit ScriptedHost(Log* log = nullptr) : log_(log) {}

    Settings& settings() { return settings_; }
    /// Where the host's messages go (the engine); null detaches it (pending rewards are dropped).
    void attach(HostMessageSink* sink);
    /// Where the host's screens are seen; null: nowhere (headless). Videos already playing
    /// there end without a reward.
    void setScreen(HostScreen* screen);

    std::optional<HostResult> call(std::string_view method,
                                   std::span<const HostArgument> arguments) override;
    void update(double realDeltaTime) override;

    /// Sends one RewardSuccess now, as a host that reports twice would.
    void sendReward();

    /// Every call received, as "METHOD arg1 arg2", oldest first.
    const std::vector<std::string>& calls() const { return calls_; }

  private:
    void playOnScreen();

    Settings settings_;
    Log* log_;
    HostMessageSink* sink_ = nullptr;
    std::vector<std::string> calls_;
    std::vector<double> pendingRewards_;  ///< real seconds left until each reward
    HostScreen* screen_ = nullptr;
    /// Counts attachments and screens: a video that ends after its run (a relaunch, another
    /// screen) pays nothing.
    int screenRun_ = 0;
};

}  // namespace curbside
