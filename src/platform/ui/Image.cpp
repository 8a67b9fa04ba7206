#include "platform/ui/Image.h"

#include "platform/core/Registry.h"

namespace curbside {

void Image::bind(Registry& registry) {
    ClassBuilder<Image>(registry, "Image")
        .base<Component>()
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount);
}

}  // namespace curbside
