/*
 * Carries requests from the game to the host application and keeps the last good answers. Getters
 * go through query, which picks the test answer, the cache or a host call, and ask checks the type
 * of what the host returns. Actions are sent without looking at an answer. A reward takes two
 * steps: openVideo stores the listener, and RewardNode::RewardSuccess later invokes rewardEvent.
 * Other components reach the bridge through the shared instance, which is set in start.
 */
#include "services/Constant.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/host/HostApplication.h"

namespace curbside {

namespace {
// Words an answer for the error line in ask. What is neither int nor bool is read as text, and
// std::get would throw for any further alternative.
std::string describe(const std::optional<HostResult>& r) {
    if (!r) return "nothing";
    if (auto* i = std::get_if<int>(&*r)) return "the integer " + std::to_string(*i);
    if (auto* b = std::get_if<bool>(&*r))
        return std::string("the boolean ") + (*b ? "true" : "false");
    return "the text \"" + std::get<std::string>(*r) + "\"";
}
}  // namespace

Constant* Constant::get(Engine& engine) {
    if (Constant* c = instance.get()) return c;
    engine.log().error("host bridge: no Constant is alive in the loaded scenes");
    return nullptr;
}

void Constant::start() {
    engine().log().info("Constant Start");
    // The first bridge to start keeps the role while it lives, and a second one leaves it alone.
    // Once the holder is destroyed the reference tests empty, so the next bridge to start takes
    // over.
    if (!instance) instance = Ref<Constant>(this);
}

bool Constant::hostAttached() const {
    return engine().host() != nullptr;
}

template <class T>
T Constant::ask(const char* method, const T& cached) {
    // The host is used without a null check, so callers must test hostAttached first, as query
    // does.
    auto answer = engine().host()->call(method, {});
    if (answer)
        if (auto* v = std::get_if<T>(&*answer)) return *v;
    engine().log().error(std::string("host bridge: ") + method + " answered " + describe(answer) +
                         "; keeping the cached value");
    return cached;
}

template <class T>
T Constant::query(const char* method, T& cached, T testAnswer) {
    // Test mode leaves the cache untouched. With nAge at 8, getAge gives 18 in test mode and 8
    // without a host; a host answering 12 gives 12 and stores it.
    if (isTest) return testAnswer;
    if (!hostAttached()) return cached;
    cached = ask<T>(method, cached);
    return cached;
}

// Each getter logs the cached value from before the call, then asks.
int Constant::getStatus() {
    engine().log().info("getStatus" + std::to_string(nStatus));
    return query("getStatus", nStatus, 0);
}

bool Constant::getAdProj() {
    engine().log().info(std::string("getAdProj") + (bAdProj ? "True" : "False"));
    return query("getAdProj", bAdProj, false);
}

bool Constant::getReward() {
    engine().log().info(std::string("getReward：") + (bReward ? "True" : "False"));
    return query("getReward", bReward, false);
}

std::string Constant::getChannel() {
    engine().log().info("getChannel：" + sChannel);
    // The explicit std::string lets T be deduced alike from the cache and the test answer; a bare
    // literal would give two different types and not compile.
    return query("getChannel", sChannel, std::string("none"));
}

int Constant::getAge() {
    engine().log().info("getAge：" + std::to_string(nAge));
    return query("getAge", nAge, 18);
}

int Constant::getPlan() {
    engine().log().info("getPlan" + std::to_string(nPlan));
    return query("getPlan", nPlan, 0);
}

void Constant::exit() {
    engine().log().info("exit");
    // Test mode ends the engine itself. Outside it, leaving is up to the host, and without one
    // nothing happens.
    if (isTest) {
        engine().quit();
        return;
    }
    if (hostAttached()) engine().host()->call("exit", {});
}

void Constant::moreGame() {
    engine().log().info("moreGame");
    if (isTest || !hostAttached()) return;
    engine().host()->call("moreGame", {});
}

void Constant::clickYS() {
    if (isTest) return;
    engine().log().info("clickYS");
    if (hostAttached()) engine().host()->call("clickYS", {});
}

void Constant::clickKF() {
    if (isTest) return;
    engine().log().info("clickKF");
    if (!hostAttached()) return;
    // The label goes first and the address second. The array is a named local, so it outlives the
    // call that reads it.
    const HostArgument args[] = {std::string("客服邮箱"), customerServiceEmail};
    engine().host()->call("openDialog", args);
}

void Constant::openVideo(std::function<void()> call) {
    engine().log().info("openVideo");
    // Clearing before adding keeps a single listener, so an abandoned earlier request cannot be
    // paid along with this one.
    rewardEvent.removeAllListeners();
    rewardEvent.addListener([call = std::move(call)] {
        // An empty std::function throws when called, so a request without a callback is tolerated
        // here.
        if (call) call();
    });
    if (!isTest && hostAttached()) {
        // The listener stays registered after this return and waits for RewardNode::RewardSuccess.
        engine().host()->call("openVideo", {});
        return;
    }
    rewardEvent.invoke();
}

void Constant::changeState(int num) {
    engine().log().info("changeState" + std::to_string(num));
    // Unlike showTip and wuchu, this logs the request in test mode too, before turning back.
    if (isTest || !hostAttached()) return;
    const HostArgument args[] = {num};
    engine().host()->call("changeState", args);
}

void Constant::showTip(const std::string& s) {
    if (isTest) return;
    engine().log().info("showTip：" + s);
    if (!hostAttached()) return;
    const HostArgument args[] = {s};
    engine().host()->call("showTip", args);
}

void Constant::wuchu() {
    if (isTest) return;
    engine().log().info("wuchu");
    if (hostAttached()) engine().host()->call("wuchu", {});
}

void Constant::bind(Registry& registry) {
    // The bridge starts before every other component of its scene: they may call it.
    ClassBuilder<Constant>(registry, "Constant")
        .base<Component>()
        .startOrder(-100)
        .staticField("instance", &Constant::instance)
        .field("isTest", &Constant::isTest)
        .field("nStatus", &Constant::nStatus)
        .field("bAdProj", &Constant::bAdProj)
        .field("bReward", &Constant::bReward)
        .field("nPlan", &Constant::nPlan)
        .field("sChannel", &Constant::sChannel)
        .field("nAge", &Constant::nAge)
        .field("rewardEvent", &Constant::rewardEvent)
        .field("customerServiceEmail", &Constant::customerServiceEmail)
        .method("exit", &Constant::exit)
        .method("moreGame", &Constant::moreGame)
        .method("clickYS", &Constant::clickYS)
        .method("clickKF", &Constant::clickKF)
        .method("changeState", &Constant::changeState)
        .method("showTip", &Constant::showTip)
        .method("wuchu", &Constant::wuchu)
        .method("getStatus", &Constant::getStatus)
        .method("getAdProj", &Constant::getAdProj)
        .method("getReward", &Constant::getReward)
        .method("getChannel", &Constant::getChannel)
        .method("getAge", &Constant::getAge)
        .method("getPlan", &Constant::getPlan);
}

}  // namespace curbside
