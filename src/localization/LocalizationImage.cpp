/*
 * Follows the manager's language by polling. start applies it whatever key holds, and update calls
 * apply again when key differs from the manager's current code. Access goes through GetInstance,
 * so an image may be what first creates the manager.
 */
#include "localization/LocalizationImage.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"

namespace curbside {

void LocalizationImage::start() {
    apply(LocalizationManager::GetInstance(engine()).language);
}

void LocalizationImage::update() {
    const std::string& language = LocalizationManager::GetInstance(engine()).language;
    if (key != language) apply(language);
}

void LocalizationImage::apply(const std::string& language) {
    // Recorded before the checks, so a missing Image or a code without a picture is not retried
    // every frame.
    key = language;
    Image* image = getComponent<Image>();
    if (!image) return;
    if (language == LocalizationManager::chinese)
        image->sprite = zh;
    else if (language == LocalizationManager::english)
        image->sprite = en;
}

void LocalizationImage::bind(Registry& registry) {
    ClassBuilder<LocalizationImage>(registry, "LocalizationImage")
        .base<Component>()
        .field("zh", &LocalizationImage::zh)
        .field("en", &LocalizationImage::en)
        .field("key", &LocalizationImage::key);
}

}  // namespace curbside
