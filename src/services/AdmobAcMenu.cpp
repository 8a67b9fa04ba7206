#include "services/AdmobAcMenu.h"

#include "core/PrefKeys.h"
#include "platform/AdsService.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"

namespace curbside {

void AdmobAcMenu::start() {
    PlainPreferenceStore* prefs = engine().plainPrefs();
    int c = prefs ? prefs->getInt(keys::kMenuAdCount, 0) : 0;
    reklamSayisi = c;
    if (c == 2) {
        if (AdsService* ads = engine().ads()) ads->showInterstitial();
        c = 0;
    }
    reklamSayisi = c + 1;
    if (prefs) prefs->setInt(keys::kMenuAdCount, reklamSayisi);
}

}  // namespace curbside
