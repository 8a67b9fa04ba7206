#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace curbside {

/// The one bridge to the host application. Every call checks test mode first (fixed answers,
/// no host), then whether a host application is attached; host answers are cached in the
/// public fields.
class Constant : public Component {
  public:
    static void bind(Registry& registry);

    /// The bridge every caller uses; a destroyed one counts as none.
    static inline Ref<Constant> instance;

    bool isTest = true;               ///< test mode: fixed answers, the host is never called
    int nStatus = 0;                  ///< last "getStatus" answer
    bool bAdProj = true;              ///< last "getAdProj" answer
    bool bReward = true;              ///< last "getReward" answer: videos can be offered
    int nPlan = 0;                    ///< last "getPlan" answer
    std::string sChannel = "xiaomi";  ///< last "getChannel" answer
    int nAge = 8;                     ///< last "getAge" answer, years
    Event rewardEvent;                ///< holds the one pending reward listener
    std::string customerServiceEmail = "service@curbside.game";  ///< shown by "openDialog"

    void start() override;

    int getStatus();
    bool getAdProj();
    bool getReward();
    std::string getChannel();
    int getAge();
    int getPlan();
    void exit();
    void moreGame();
    void clickYS();
    void clickKF();
    /// Plays a rewarded video; `call` runs only when the host reports it watched to the end
    /// (at once in test mode or without a host). A newer request replaces an older pending one.
    void openVideo(std::function<void()> call);
    void changeState(int num);
    void showTip(const std::string& s);
    void wuchu();

    /// The live bridge, or null (with an error line) when no scene holds one.
    static Constant* get(Engine& engine);

  private:
    bool hostAttached() const;
    /// Calls the host and returns its answer as T, or `cached` (with an error) when the
    /// answer has another type.
    template <class T>
    T ask(const char* method, const T& cached);
    /// A getter's answer: the fixed one in test mode, the cache without a host, else the
    /// host's (which then is the cache).
    template <class T>
    T query(const char* method, T& cached, T testAnswer);
};

}  // namespace curbside
