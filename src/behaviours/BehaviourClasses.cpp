#include "behaviours/BehaviourClasses.h"

#include "behaviours/panelScript.h"
#include "platform/Registry.h"

namespace curbside {

void registerBehaviourClasses(Registry& registry) {
    ClassBuilder<panelScript>(registry, "panelScript")
        .base<Component>()
        .method("confirm", &panelScript::confirm)
        .method("noconfirm", &panelScript::noconfirm);
}

}  // namespace curbside
