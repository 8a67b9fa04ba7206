/*
 * Keeps a material's colours and floats by name in two separate stores, so one name can hold both;
 * as reads fall back to a default, hasColor and hasFloat alone tell unset from set.
 */
#include "platform/content/Material.h"

namespace curbside {

Color Material::getColor(std::string_view property) const {
    return colors_.get(property, Color::white());
}

void Material::setColor(std::string_view property, Color c) {
    colors_.set(property, c);
}

bool Material::hasColor(std::string_view property) const {
    return colors_.contains(property);
}

float Material::getFloat(std::string_view property) const {
    return floats_.get(property, 0.0f);
}

void Material::setFloat(std::string_view property, float v) {
    floats_.set(property, v);
}

bool Material::hasFloat(std::string_view property) const {
    return floats_.contains(property);
}

}  // namespace curbside
