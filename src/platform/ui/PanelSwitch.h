#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace curbside {

/// Interface glue that needs no game code: shows, hides or toggles a list of objects when a
/// button is bound to it (a "close" cross on an info panel, a help overlay).
class PanelSwitch : public Component {
  public:
    static void bind(Registry& registry);

    std::vector<Ref<GameObject>> targets;

    void Show() { setAll(true); }
    void Hide() { setAll(false); }
    void Toggle() {
        for (auto& t : targets)
            if (auto* o = t.get()) o->setActive(!o->activeSelf());
    }

  private:
    void setAll(bool active) {
        for (auto& t : targets)
            if (auto* o = t.get()) o->setActive(active);
    }
};

}  // namespace curbside
