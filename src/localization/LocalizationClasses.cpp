/*
 * Hands one registry to the bind of each localization class in turn, so a new component here needs
 * its own line.
 */
#include "localization/LocalizationClasses.h"

#include "localization/Lang_Change.h"
#include "localization/LocalizationImage.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationText.h"

namespace curbside {

void registerLocalizationClasses(Registry& registry) {
    LocalizationManager::bind(registry);
    LocalizationText::bind(registry);
    LocalizationImage::bind(registry);
    Lang_Change::bind(registry);
}

}  // namespace curbside
