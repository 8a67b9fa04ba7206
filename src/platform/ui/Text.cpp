#include "platform/ui/Text.h"

#include "platform/core/Registry.h"

namespace curbside {

void Text::bind(Registry& registry) {
    ClassBuilder<Text>(registry, "Text")
        .base<Component>()
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize);
}

}  // namespace curbside
