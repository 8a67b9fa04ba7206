#include "platform/host/ScriptedHost.h"

#include "platform/base/Log.h"

namespace curbside {

void ScriptedHost::attach(HostMessageSink* sink) {
    sink_ = sink;
    pendingRewards_.clear();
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
    if (log_ && (method == "showTip" || method == "openDialog")) log_->info("host: " + line);
    calls_.push_back(std::move(line));

    if (method == "getChannel") return HostResult{settings_.channel};
    if (method == "getAge") return HostResult{settings_.age};
    if (method == "getReward") return HostResult{settings_.reward};
    if (method == "getStatus" || method == "getPlan") return HostResult{0};
    if (method == "getAdProj") return HostResult{true};
    if (method == "openVideo") {
        if (settings_.videoCompletes) pendingRewards_.push_back(settings_.rewardDelay);
        return std::nullopt;
    }
    if (method == "exit") {
        if (sink_) sink_->quitFromHost();
        return std::nullopt;
    }
    return std::nullopt;
}

void ScriptedHost::update(double realDeltaTime) {
    for (std::size_t i = 0; i < pendingRewards_.size();) {
        pendingRewards_[i] -= realDeltaTime;
        if (pendingRewards_[i] <= 1e-9) {
            sendReward();
            pendingRewards_.erase(pendingRewards_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void ScriptedHost::sendReward() {
    if (sink_) sink_->postHostMessage(settings_.receiver, "RewardSuccess");
}

}  // namespace curbside
