/*
 * Answers the rating prompt's three buttons. Each goes through answer, which stores the choice and
 * hides the panel; RateUs also adds the coins and rewrites the menu's total, so that it is right
 * without reloading the scene.
 */
#include "services/RatingMenu.h"

#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTransaction.h"
#include "platform/ui/Text.h"

namespace curbside {

void RatingMenu::RateUs() {
    ObscuredPreferenceStore* o = engine().obscuredPrefs();
    // The answer and its reward are saved together.
    PreferenceTransaction together(engine().plainPrefs());
    // A balance of 2500 becomes 12500. Without a store it counts from 0, and the sum is shown but
    // not kept.
    float balance = (o ? o->getFloat(keys::kCoins) : 0.0f) + 10000;
    answer(1);
    if (o) o->setFloat(keys::kCoins, balance);
    GameObject* holder = engine().find("MenuController");
    MenuController* menu = holder ? holder->getComponent<MenuController>() : nullptr;
    // The menu is optional: with no MenuController object, component or label, the coins are still
    // paid. The cast drops any fraction from the text.
    if (Text* label = menu ? menu->toplamParaText.get() : nullptr)
        label->text = std::to_string(static_cast<std::int32_t>(balance));
}

void RatingMenu::NeverRate() {
    answer(1);
}

void RatingMenu::AfterRating() {
    answer(0);
}

void RatingMenu::answer(int value) {
    if (ObscuredPreferenceStore* o = engine().obscuredPrefs()) o->setInt(keys::kRating, value);
    if (GameObject* panel = ratingMenu.get()) panel->setActive(false);
}

void RatingMenu::bind(Registry& registry) {
    ClassBuilder<RatingMenu>(registry, "RatingMenu")
        .base<Component>()
        .field("ratingMenu", &RatingMenu::ratingMenu)
        .method("RateUs", &RatingMenu::RateUs)
        .method("NeverRate", &RatingMenu::NeverRate)
        .method("AfterRating", &RatingMenu::AfterRating);
}

}  // namespace curbside
