/*
 * Registers the camera's view angle and clip distances by name as plain fields, with no range
 * check here.
 */
#include "platform/render/Camera.h"

#include "platform/core/Registry.h"

namespace curbside {

void Camera::bind(Registry& registry) {
    ClassBuilder<Camera>(registry, "Camera")
        .base<Component>()
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
}

}  // namespace curbside
