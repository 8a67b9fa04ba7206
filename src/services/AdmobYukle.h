#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Prepares the ads service (once a run) and preloads an interstitial when its scene starts,
/// before any other component of the scene starts.
class AdmobYukle : public Component {
  public:
    static void bind(Registry& registry);

    void start() override;
};

}  // namespace curbside
