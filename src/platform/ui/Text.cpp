/*
 * Gives the registry a label's fields by name, and the names of the two alignments as text.
 */
#include "platform/ui/Text.h"

#include "platform/core/Registry.h"

namespace curbside {

template <>
struct EnumNames<TextAlignX> {
    // In the order of the enumerators, Left 0 to Right 2.
    static std::vector<std::string> get() { return {"Left", "Centre", "Right"}; }
};
template <>
struct EnumNames<TextAlignY> {
    // Also in enumerator order: Middle, the default, is 1.
    static std::vector<std::string> get() { return {"Top", "Middle", "Bottom"}; }
};

void Text::bind(Registry& registry) {
    ClassBuilder<Text>(registry, "Text")
        .base<Component>()
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignX", &Text::alignX)
        .field("alignY", &Text::alignY)
        .field("wrap", &Text::wrap);
}

}  // namespace curbside
