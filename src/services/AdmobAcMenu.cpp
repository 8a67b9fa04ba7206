/*
 * Keeps a saved counter that cycles between 1 and 2 once it has left 0, and asks for an
 * interstitial on each start that reads 2.
 */
#include "services/AdmobAcMenu.h"

#include "core/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/host/AdsService.h"
#include "platform/storage/PreferenceStore.h"

namespace curbside {

void AdmobAcMenu::start() {
    PlainPreferenceStore* prefs = engine().plainPrefs();
    int c = prefs ? prefs->getInt(keys::kMenuAdCount, 0) : 0;
    reklamSayisi = c;
    // The saved value runs 0, 1, 2, 1, 2 over successive starts. Reading 2 resets it to 0 before
    // the increment below, so 1 is saved. Without a store it reads 0 each time and no ad is asked
    // for.
    if (c == 2) {
        if (AdsService* ads = engine().ads()) ads->showInterstitial();
        c = 0;
    }
    reklamSayisi = c + 1;
    if (prefs) prefs->setInt(keys::kMenuAdCount, reklamSayisi);
}

void AdmobAcMenu::bind(Registry& registry) {
    ClassBuilder<AdmobAcMenu>(registry, "AdmobAcMenu")
        .base<Component>()
        .field("reklamSayisi", &AdmobAcMenu::reklamSayisi);
}

}  // namespace curbside
