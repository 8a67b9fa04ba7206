#include "behaviours/ColorChange.h"

namespace curbside {

void ColorChange::RenkDegis() {
    if (MeshRenderer* r = rend.get()) r->material().setColor("_BaseColor", Color{1, 0, 0, 1});
}

}  // namespace curbside
