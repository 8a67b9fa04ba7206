/*
 * Keeps the "lang" preference in step with two flags. start writes "zh"; update then compares the
 * code the flags stand for with the last one written and stores it on a difference. LangChange
 * flips the flags and schedules CloseApp, which stores, flushes and quits in that order.
 */
#include "localization/Lang_Change.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/PreferenceStore.h"

namespace curbside {

const char* Lang_Change::chosen(bool china, bool english) {
    if (china) return "zh";
    if (english) return "en";
    return "zh";
}

void Lang_Change::start() {
    store("zh");
}

void Lang_Change::update() {
    const char* code = chosen(China, English);
    if (stored_ != code) store(code);
}

void Lang_Change::LangChange() {
    // The old value is saved because both flags derive from it: China true becomes English true
    // and China false, so after a press the flags are opposite.
    bool wasChina = China;
    English = wasChina;
    China = !wasChina;
    invoke("CloseApp", 0.5f);
}

void Lang_Change::CloseApp() {
    store(chosen(China, English));  // the choice is what stays stored
    // The flush must come before quit, so that the choice is written out before the app ends.
    if (PlainPreferenceStore* prefs = engine().plainPrefs()) prefs->flush();
    engine().quit();
}

void Lang_Change::store(const char* code) {
    stored_ = code;
    if (PlainPreferenceStore* prefs = engine().plainPrefs()) prefs->setString("lang", code);
}

void Lang_Change::bind(Registry& registry) {
    ClassBuilder<Lang_Change>(registry, "Lang_Change")
        .base<Component>()
        .field("China", &Lang_Change::China)
        .field("English", &Lang_Change::English)
        .method("LangChange", &Lang_Change::LangChange)
        .method("CloseApp", &Lang_Change::CloseApp);
}

}  // namespace curbside
