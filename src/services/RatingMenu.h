#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// The rating prompt's buttons: rating pays 10000 coins at once; each button saves the
/// answer in "RatingMenu" (1 rate or never, 0 later) and closes the prompt.
class RatingMenu : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> ratingMenu;  ///< the prompt panel

    void RateUs();
    void NeverRate();
    void AfterRating();

  private:
    void answer(int value);
};

}  // namespace curbside
