/*
 * Overwrites the _BaseColor of rend's material with opaque red on request; an unset renderer is
 * skipped, and the previous colour is not kept for restoring.
 */
#include "behaviours/ColorChange.h"

#include "platform/core/Registry.h"

namespace curbside {

void ColorChange::RenkDegis() {
    if (MeshRenderer* r = rend.get()) r->material().setColor("_BaseColor", Color{1, 0, 0, 1});
}

void ColorChange::bind(Registry& registry) {
    ClassBuilder<ColorChange>(registry, "ColorChange")
        .base<Component>()
        .field("rend", &ColorChange::rend)
        .method("RenkDegis", &ColorChange::RenkDegis);
}

}  // namespace curbside
