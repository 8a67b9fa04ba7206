/*
 * Walks the object tree once at start and adds a listener to the buttons found, each leading back
 * to the one Click that plays the clip.
 */
#include "behaviours/ClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace curbside {

namespace {
// Recurses depth first, beginning with the object itself. The lambda keeps its own copy of the Ref
// and resolves it at each click, so an empty reference means no sound.
void hook(GameObject& o, const Ref<ClickSound>& sound) {
    for (Button* b : o.getComponents<Button>())
        b->onClick.addListener([sound] {
            if (ClickSound* s = sound.get()) s->Click();
        });
    for (GameObject* child : o.children())
        hook(*child, sound);
}
}  // namespace

void ClickSound::start() {
    hook(gameObject(), Ref<ClickSound>(this));
}

void ClickSound::Click() {
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(clip, volume);
}

void ClickSound::bind(Registry& registry) {
    ClassBuilder<ClickSound>(registry, "ClickSound")
        .base<Component>()
        .field("clip", &ClickSound::clip)
        .field("volume", &ClickSound::volume)
        .method("Click", &ClickSound::Click);
}

}  // namespace curbside
