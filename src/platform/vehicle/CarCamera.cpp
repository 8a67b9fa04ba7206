#include "platform/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

void CarCamera::lateUpdate() {
    GameObject* car = target.get();
    if (!car) {
        car = engine().findWithTag("Player");
        if (!car) return;
        target = Ref<GameObject>(car);
    }
    const Transform& t = car->transform();
    Transform& self = transform();
    CameraManager* manager = getComponent<CameraManager>();
    int mode = manager ? manager->mode : 0;
    Vec3 carPos = t.position();
    // Headings only: the views do not roll or pitch with the car.
    Vec3 forward = t.forward();
    forward.y = 0;
    forward = normalized(forward);
    if (forward.length() == 0) forward = Vec3::forward();
    switch (mode) {
        case 1: {  // bonnet: just above the front of the car, looking ahead
            self.setPosition(carPos + forward * 0.8f + Vec3::up() * 1.3f);
            self.setRotation(Quat::lookRotation(forward));
            break;
        }
        case 2: {  // top: high above, looking down, the car's heading up the screen
            self.setPosition(carPos + Vec3::up() * 20.0f);
            self.setRotation(Quat::lookRotation(-Vec3::up(), forward));
            break;
        }
        default: {  // chase: behind and above, catching up smoothly
            Vec3 wanted = carPos - forward * distance + Vec3::up() * height;
            // The share of the way covered this frame: 1 - e^(-damping dt), so that a 30 Hz
            // and a 144 Hz screen follow the car alike (after t seconds e^(-damping t) of the
            // gap is left, however the time is cut into frames).
            float k = 1.0f - std::exp(-std::max(damping, 0.0f) * engine().deltaTime());
            Vec3 pos = lerp(self.position(), wanted, k);
            self.setPosition(pos);
            self.setRotation(Quat::lookRotation(carPos + Vec3::up() * 1.0f - pos));
            break;
        }
    }
}

void CarCamera::bind(Registry& registry) {
    ClassBuilder<CarCamera>(registry, "CarCamera")
        .base<Component>()
        .field("target", &CarCamera::target)
        .field("distance", &CarCamera::distance)
        .field("height", &CarCamera::height)
        .field("damping", &CarCamera::damping);
}

void CameraManager::bind(Registry& registry) {
    ClassBuilder<CameraManager>(registry, "CameraManager")
        .base<Component>()
        .field("mode", &CameraManager::mode)
        .method("ChangeCamera", &CameraManager::ChangeCamera);
}

}  // namespace curbside
