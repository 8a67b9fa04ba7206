/*
 * Builds the text table once and answers lookups from it. GetInstance creates the holder object,
 * checks the table with tableFault, fills both maps with loadTable, publishes the manager in
 * _instance and then settles the language through the plain preferences. From then on GetValue
 * picks a map by language, and setLang changes that choice for later lookups.
 */
#include "localization/LocalizationManager.h"

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

LocalizationManager& LocalizationManager::GetInstance(Engine& engine) {
    if (LocalizationManager* m = _instance.get()) return *m;
    GameObject& holder = engine.createObject("LocalizationManager");
    engine.dontDestroyOnLoad(holder);
    auto& manager = holder.addComponent<LocalizationManager>();
    // A missing or rejected table leaves both maps empty, but the manager is still published, so
    // the error is not logged again at each lookup.
    if (auto table = engine.content().text("My/lang")) {
        std::string fault = tableFault(*table);
        if (fault.empty())
            manager.loadTable(*table);
        else
            engine.log().error("localization: the text table " +
                               engine.content().displayPath("My/lang.txt") + " " + fault +
                               "; labels keep the text their scene gives them");
    } else {
        engine.log().error("localization: the text table My/lang is missing");
    }
    _instance = Ref<LocalizationManager>(&manager);

    PlainPreferenceStore* prefs = engine.plainPrefs();
    // Applies only when nothing is stored under "lang": the "overseas" channel starts in English,
    // another channel or no bridge in Chinese. A stored choice is left as it is.
    if (prefs && !prefs->hasKey("lang")) {
        Constant* bridge = Constant::instance.get();
        bool overseas = bridge && bridge->getChannel() == "overseas";
        prefs->setString("lang", overseas ? english : chinese);
    }
    manager.setLang(prefs ? prefs->getString("lang", "") : std::string(chinese));
    return manager;
}

void LocalizationManager::setLang(const std::string& lan) {
    language = lan;
    if (auto* prefs = engine().plainPrefs()) prefs->setString("lang", lan);
}

// The pointer leads to the map's own entry, and labels compare it to notice a change of text.
// Erasing an entry would leave them a dangling pointer, and rewriting one in place would go
// unnoticed.
const std::string* LocalizationManager::GetValue(std::string_view key) const {
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(key);
    return it == dic.end() ? nullptr : &it->second;
}

// One usable line is enough to pass. For "a=b\nk=x=y" the first line has one "=", the second has
// two, so the result is "". Short lines are left for loadTable to skip.
std::string LocalizationManager::tableFault(std::string_view table) {
    if (table.empty()) return "is empty";
    std::size_t bad = firstInvalidUtf8(table);
    if (bad != std::string_view::npos)
        return "is not UTF-8 text (byte " + std::to_string(bad) + ")";
    // A usable line has a key and two texts: at least two "=".
    for (std::size_t start = 0; start < table.size();) {
        std::size_t end = std::min(table.find('\n', start), table.size());
        std::string_view line = table.substr(start, end - start);
        std::size_t eq = line.find('=');
        if (eq != line.npos && line.find('=', eq + 1) != line.npos) return "";
        start = end + 1;
    }
    return "has no line of the form key=Chinese=English";
}

void LocalizationManager::loadTable(std::string_view table) {
    std::size_t start = 0;
    // The "<=" admits the empty piece after a final newline as a line; it yields one field, so it
    // is logged and skipped.
    while (start <= table.size()) {
        std::size_t end = table.find('\n', start);
        std::string_view line = table.substr(start, end == table.npos ? table.npos : end - start);
        // Fields split at every "="; a carriage return stays part of the last field.
        std::string_view fields[3];
        std::size_t count = 0, from = 0;
        // "k=A=B=C" gives "k", "A" and "B": the loop stops at three fields and drops the rest.
        // "k=A" breaks out with count 2.
        while (count < 3) {
            std::size_t eq = line.find('=', from);
            fields[count++] = line.substr(from, eq == line.npos ? line.npos : eq - from);
            if (eq == line.npos) break;
            from = eq + 1;
        }
        if (count < 3) {
            engine().log().info("keyAndValue.Length 小于3");
        } else {
            // Plain assignment, so a key that appears twice keeps the texts of its later line.
            dic1[std::string(fields[0])] = std::string(fields[1]);
            dic2[std::string(fields[0])] = std::string(fields[2]);
        }
        if (end == table.npos) break;
        start = end + 1;
    }
}

void LocalizationManager::bind(Registry& registry) {
    ClassBuilder<LocalizationManager>(registry, "LocalizationManager")
        .base<Component>()
        .staticField("_instance", &LocalizationManager::_instance)
        .field("language", &LocalizationManager::language)
        .method("setLang", &LocalizationManager::setLang)
        .instance([] { return LocalizationManager::_instance.get(); });
}

}  // namespace curbside
