#include "platform/ui/RectTransform.h"

#include "platform/core/Registry.h"

namespace curbside {

void RectTransform::bind(Registry& registry) {
    ClassBuilder<RectTransform>(registry, "RectTransform")
        .base<Component>()
        .field("rect", &RectTransform::rect);
}

}  // namespace curbside
