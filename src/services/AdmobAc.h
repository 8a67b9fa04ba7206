#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Shows an interstitial whenever its scene starts.
class AdmobAc : public Component {
  public:
    static void bind(Registry& registry);

    void start() override;
};

}  // namespace curbside
