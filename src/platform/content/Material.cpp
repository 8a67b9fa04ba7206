#include "platform/content/Material.h"

namespace curbside {

Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::setColor(std::string_view property, Color c) {
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), c);
    else
        it->second = c;
}

bool Material::hasColor(std::string_view property) const {
    return colors_.contains(property);
}

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::setFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), v);
    else
        it->second = v;
}

bool Material::hasFloat(std::string_view property) const {
    return floats_.contains(property);
}

}  // namespace curbside
