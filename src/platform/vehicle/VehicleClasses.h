#pragma once

namespace curbside {

class Registry;

/// Registers the vehicle room's classes (driving camera, touch controls, traffic, the car itself),
/// bases first. Each class binds itself (its `bind`, beside the class); this list only names them.
void registerVehicleClasses(Registry& registry);

}  // namespace curbside
