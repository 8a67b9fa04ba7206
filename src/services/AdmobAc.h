#pragma once

#include "platform/Component.h"

namespace curbside {

/// Shows an interstitial whenever its scene starts.
class AdmobAc : public Component {
  public:
    void start() override;
};

}  // namespace curbside
