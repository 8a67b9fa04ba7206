#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace curbside {

/// Draws its object only in the driving modes it names: in any other mode its mesh renderers
/// (its own and its children's) are switched off when the scene starts. The object itself stays
/// active, so that what finds it by name (the route guide, which the Career turns toward its
/// finish) still does. The Free scene's route guide carries it with "Career": in Drift, which
/// has no finish, no arrow floats over the car.
class ShownInModes : public Component {
  public:
    static void bind(Registry& registry);

    std::vector<std::string> modes;  ///< the modes it is drawn in ("Career", "Drift", ...)

    void start() override;
};

}  // namespace curbside
