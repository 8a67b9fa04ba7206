#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Shows an interstitial on every second start of its scene, counted across launches in
/// "ReklamSayisiMenu": none on the first two starts ever, then on the third, fifth, ...
class AdmobAcMenu : public Component {
  public:
    static void bind(Registry& registry);

    int reklamSayisi = 0;

    void start() override;
};

}  // namespace curbside
