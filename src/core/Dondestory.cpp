/*
 * Keeps two kinds of object alive across scene loads: the first copy claims a static reference and
 * a later copy destroys its own object. One of them also runs the unlimited-time offer. Its accept
 * button asks for a video, the video's callback reloads the active scene, and a routine on the
 * surviving object then grants the offer to the new scene's controller.
 */
#include "core/Dondestory.h"

#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "services/Constant.h"

namespace curbside {

void Dondestory::awake() {
    if (!Instance) {
        Instance = Ref<Dondestory>(this);
        engine().dontDestroyOnLoad(gameObject());
    } else {
        engine().destroy(gameObject());
    }
}

void Dondestory::YesGetNOTimeInOver() {
    if (Constant* bridge = Constant::get(engine())) {
        // The callback holds a Ref instead of a bare pointer, because the video may end after this
        // object is gone; then it does nothing.
        Ref<Dondestory> self(this);
        bridge->openVideo([self] {
            Dondestory* me = self.get();
            if (!me) return;
            me->engine().loadScene(me->engine().activeSceneName());
            me->startRoutine(me->WaitAndEnableNoTime());
        });
    }
    // Closes at once, without waiting for the video, and also when there is no bridge.
    if (auto* panel = isGetNOTimeInOverPanel.get()) panel->setActive(false);
}

Routine Dondestory::WaitAndEnableNoTime() {
    // Gives the reloaded scene time to start and set GameController::instance. If there is no
    // controller by then, nothing is granted.
    co_await WaitForSeconds(2.0);
    // By the mode the menu handed over; the label and button go in every mode.
    if (GameController* game = GameController::instance.get())
        game->grantNoTime(MenuController::modeSec);
}

void Dontsetroy::awake() {
    if (!control) {
        engine().dontDestroyOnLoad(gameObject());
        // Comparing with this lets the holder wake again without destroying itself.
        control = Ref<Dontsetroy>(this);
    } else if (control.get() != this) {
        engine().destroy(gameObject());
    }
}

void Dondestory::bind(Registry& registry) {
    ClassBuilder<Dondestory>(registry, "Dondestory")
        .base<Component>()
        .staticField("Instance", &Dondestory::Instance)
        .field("isGetNOTimeInOverPanel", &Dondestory::isGetNOTimeInOverPanel)
        .method("YesGetNOTimeInOver", &Dondestory::YesGetNOTimeInOver);
}

void Dontsetroy::bind(Registry& registry) {
    ClassBuilder<Dontsetroy>(registry, "Dontsetroy")
        .base<Component>()
        .staticField("control", &Dontsetroy::control);
}

}  // namespace curbside
