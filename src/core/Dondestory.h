#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// The persistent object carrying the unlimited-time offer shown with a driving scene's
/// game-over panel. Its routine outlives the reload it causes.
class Dondestory : public Component {
  public:
    static void bind(Registry& registry);

    static inline Ref<Dondestory> Instance;  ///< the one live copy
    Ref<GameObject> isGetNOTimeInOverPanel;  ///< the offer panel

    void awake() override;
    /// The offer's accept button: a rewarded video, then the run again without a clock.
    void YesGetNOTimeInOver();
    Routine WaitAndEnableNoTime();
};

/// A second persistent object; the first copy stays, later ones remove themselves.
class Dontsetroy : public Component {
  public:
    static void bind(Registry& registry);

    static inline Ref<Dontsetroy> control;

    void awake() override;
};

}  // namespace curbside
