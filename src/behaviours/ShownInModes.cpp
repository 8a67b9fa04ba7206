/*
 * Checks the mode once, at start, and nothing here switches the renderers on again, so a later
 * change of modeSec has no effect.
 */
#include "behaviours/ShownInModes.h"

#include <algorithm>

#include "menu/MenuController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

namespace {

void hideRenderers(GameObject& object) {
    if (MeshRenderer* renderer = object.getComponent<MeshRenderer>()) renderer->setEnabled(false);
    // Goes down the whole tree, also through objects that have no renderer themselves.
    for (GameObject* child : object.children())
        hideRenderers(*child);
}

}  // namespace

void ShownInModes::start() {
    // An empty list matches no mode, so the object is then hidden.
    if (std::find(modes.begin(), modes.end(), MenuController::modeSec) == modes.end())
        hideRenderers(gameObject());
}

void ShownInModes::bind(Registry& registry) {
    ClassBuilder<ShownInModes>(registry, "ShownInModes")
        .base<Component>()
        .field("modes", &ShownInModes::modes);
}

}  // namespace curbside
