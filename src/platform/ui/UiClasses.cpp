/*
 * Fills the registry it is given by calling each interface class's own bind in a fixed order; no
 * state is kept here, so the registry holds the whole result.
 */
#include "platform/ui/UiClasses.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelSwitch.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneLoader.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace curbside {

void registerUiClasses(Registry& registry) {
    Text::bind(registry);
    Image::bind(registry);
    Button::bind(registry);
    RectTransform::bind(registry);
    PanelSwitch::bind(registry);
    SceneLoader::bind(registry);
    Slider::bind(registry);
    GuiLabel::bind(registry);
}

}  // namespace curbside
