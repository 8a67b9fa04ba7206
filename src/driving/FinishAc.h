#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Reveals `finish` once anything enters its trigger volume; hidden when the scene starts.
class FinishAc : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> finish;

    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace curbside
