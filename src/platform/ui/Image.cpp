/*
 * Registers Image's fields with the registry by name, and supplies the names that FillMethod's
 * values go by.
 */
#include "platform/ui/Image.h"

#include "platform/core/Registry.h"

namespace curbside {

template <>
struct EnumNames<FillMethod> {
    // In the enumerators' order: Horizontal is 0, Vertical is 1.
    static std::vector<std::string> get() { return {"Horizontal", "Vertical"}; }
};

void Image::bind(Registry& registry) {
    ClassBuilder<Image>(registry, "Image")
        .base<Component>()
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("rotation", &Image::rotation);
}

}  // namespace curbside
