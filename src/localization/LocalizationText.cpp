/*
 * Asks the manager for the text of key at start and in every frame, and brings the label in line
 * with it. The address GetValue returns is the change test: while it equals source_, translated_
 * is reused, and a language switch leads into the other map and so to a new address.
 */
#include "localization/LocalizationText.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace curbside {

void LocalizationText::start() {
    apply();
}

void LocalizationText::update() {
    apply();
}

void LocalizationText::apply() {
    const std::string* text = LocalizationManager::GetInstance(engine()).GetValue(key);
    Text* label = getComponent<Text>();
    if (!text || !label) return;
    if (text != source_) {  // another language or a first look: make the shown form once
        source_ = text;
        translated_.clear();
        for (std::size_t i = 0; i < text->size(); ++i) {
            // In "a@@b" the pair matches at index 1, the extra ++i passes the second "@", and the
            // loop goes on at "b". A lone "@" is copied as it is, even at the end, where compare
            // sees one character.
            if (text->compare(i, 2, "@@") == 0) {
                translated_ += '\n';
                ++i;
            } else {
                translated_ += (*text)[i];
            }
        }
    }
    if (label->text != translated_) label->text = translated_;
}

void LocalizationText::bind(Registry& registry) {
    ClassBuilder<LocalizationText>(registry, "LocalizationText")
        .base<Component>()
        .field("key", &LocalizationText::key);
}

}  // namespace curbside
