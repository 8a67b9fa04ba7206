#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace curbside {

/// The kinds of service button.
enum class BTN { REWARD, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG };

template <>
struct EnumNames<BTN> {
    static std::vector<std::string> get() {
        return {"REWARD", "MOREGAME", "YINSI", "KEFU", "EXIT", "AGE", "LANG"};
    }
};

/// A service button (watch a video, more games, privacy, customer service, exit, age badge,
/// language). When it starts it decides once, by the channel and the host's answers, whether
/// its button is shown, and forwards clicks to the host bridge.
class ButtonMgr : public Component {
  public:
    static void bind(Registry& registry);

    BTN name = BTN::REWARD;  ///< the button's kind, set in the scene
    Ref<Button> btn;         ///< the button on the same object, looked up at start

    void start() override;

    void exit();
    void clickYS();
    void more();
    void clickReward();
    void changeLang();

  private:
    void onClick();
    void setUpAgeBadge();

    std::function<void()> rewardCallback_;
};

}  // namespace curbside
