#include "services/AdmobAcMenu.h"

#include <cstdint>
#include <limits>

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
    if (c == 2) {
        if (AdsService* ads = engine().ads()) ads->showInterstitial();
        c = 0;
    }
    // A count past the cycle (only a hand edit makes one) grows by one a start, and stops at
    // the largest it can hold rather than overflow.
    reklamSayisi = c < std::numeric_limits<std::int32_t>::max() ? c + 1 : c;
    if (prefs) prefs->setInt(keys::kMenuAdCount, reklamSayisi);
}

void AdmobAcMenu::bind(Registry& registry) {
    ClassBuilder<AdmobAcMenu>(registry, "AdmobAcMenu")
        .base<Component>()
        .field("reklamSayisi", &AdmobAcMenu::reklamSayisi);
}

}  // namespace curbside
