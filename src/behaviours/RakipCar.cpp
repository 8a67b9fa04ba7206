/*
 * Picks a colour index at start and paints the body's material with it, or logs an error and
 * leaves the paint alone.
 */
#include "behaviours/RakipCar.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

void RakipCar::start() {
    // Drawn before the renderer check, so a car without a body still uses up one random number.
    int r = engine().random().range(0, 6);
    MeshRenderer* body = materials.get();
    if (!body) return;
    // The draw ignores the list's length: with three colours, an index of 4 ends here.
    if (static_cast<std::size_t>(r) >= colors.size()) {
        engine().log().error("RakipCar \"" + gameObject().name() + "\": colour " +
                             std::to_string(r) + " drawn, the list has " +
                             std::to_string(colors.size()));
        return;
    }
    body->material().setColor(colors[static_cast<std::size_t>(r)]);
}

void RakipCar::bind(Registry& registry) {
    ClassBuilder<RakipCar>(registry, "RakipCar")
        .base<Component>()
        .field("materials", &RakipCar::materials)
        .field("colors", &RakipCar::colors);
}

}  // namespace curbside
