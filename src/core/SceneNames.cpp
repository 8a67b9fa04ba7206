/*
 * Turns a mode into a scene name: "Drift" gives "Free", while "Parking" stays "Parking".
 */
#include "core/SceneNames.h"

namespace curbside {

std::string SceneNames::forMode(const std::string& mode) {
    return mode == "Career" || mode == "Traffic" || mode == "Drift" ? kFree : mode;
}

}  // namespace curbside
