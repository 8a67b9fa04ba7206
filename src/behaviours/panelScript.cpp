#include "behaviours/panelScript.h"

#include <string_view>

#include "behaviours/RegisteredAccess.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "services/Constant.h"

namespace curbside {

namespace {

/// Says why a watched video granted nothing.
void nothingGranted(Engine& engine, std::string_view action, std::string_view why) {
    engine.log().error("panelScript: offer \"" + std::string(action) +
                       "\" granted nothing: " + std::string(why));
}

/// The object of a registered class's live static instance, looked up by class name: the
/// scene controllers, the trial car and the vehicle are found only once they exist, and the
/// controllers build on this folder, so they are not included here.
GameObject* registeredHolder(Engine& engine, std::string_view cls, std::string_view action) {
    if (!engine.registry().find(cls)) {
        nothingGranted(engine, action, "no class " + std::string(cls) + " is registered");
        return nullptr;
    }
    Component* component = registered::liveInstance(engine, cls);
    if (!component) {
        nothingGranted(engine, action, "no " + std::string(cls) + " is alive");
        return nullptr;
    }
    return &component->gameObject();
}

/// Sends the grant operation by name; false (said in the log) when nothing took it.
bool send(Engine& engine, GameObject* holder, std::string_view operation, std::string_view action) {
    if (!holder) return false;
    if (holder->sendMessage(operation) > 0) return true;
    nothingGranted(engine, action,
                   "\"" + holder->name() + "\" has no operation " + std::string(operation));
    return false;
}

GameObject* menu(Engine& e, std::string_view action) {
    return registeredHolder(e, "MenuController", action);
}
GameObject* driving(Engine& e, std::string_view action) {
    return registeredHolder(e, "GameController", action);
}

/// Hides the active scene object of that name; one already hidden stays so.
void hide(Engine& engine, std::string_view name) {
    if (GameObject* object = engine.find(name)) object->setActive(false);
}

/// One offer: its name on the panel and what granting it does.
struct Offer {
    std::string_view action;
    void (*grant)(Engine&, std::string_view action);
};

// The grants that resume the game do it in their own operation, except the trial car's.
constexpr Offer kOffers[] = {
    {"car", [](Engine& e, std::string_view a) { send(e, menu(e, a), "noLockCar", a); }},
    {"onceCar", [](Engine& e, std::string_view a) { send(e, menu(e, a), "NolockOnceCar", a); }},
    {"parking", [](Engine& e, std::string_view a) { send(e, menu(e, a), "noLockParking", a); }},
    {"career", [](Engine& e, std::string_view a) { send(e, menu(e, a), "noLockCareer", a); }},
    {"luxury",
     [](Engine& e, std::string_view a) {
         GameObject* trialCar = registeredHolder(e, "carOpenvideoCollider", a);
         if (send(e, trialCar, "noLockOpenvideoCar", a)) e.setTimeScale(1);
     }},
    {"repair",
     [](Engine& e, std::string_view a) {
         if (!send(e, driving(e, a), "RepairNowButon", a)) return;
         if (Constant* bridge = Constant::get(e)) bridge->showTip("该车辆已修复");
     }},
    {"addSpeed",
     [](Engine& e, std::string_view a) {
         GameObject* vehicle = registeredHolder(e, "VehicleController", a);
         if (!vehicle) return;
         auto* body = vehicle->getComponentInChildren<Rigidbody>();
         if (!body) {
             nothingGranted(e, a, "the vehicle \"" + vehicle->name() + "\" has no Rigidbody");
             return;
         }
         body->mass = 1000;
         hide(e, "addSpeed");
     }},
    {"coinX2",
     [](Engine& e, std::string_view a) {
         if (send(e, driving(e, a), "doubleCoins", a)) hide(e, "coinx2");
     }},
    {"next", [](Engine& e, std::string_view a) { send(e, driving(e, a), "ParkingNext", a); }},
    {"notime", [](Engine& e, std::string_view a) { send(e, driving(e, a), "notime", a); }},
    {"careerNext", [](Engine& e, std::string_view a) { send(e, driving(e, a), "careerNext", a); }},
};

/// What a completed video does: grants the offer, then closes its panel if it still exists.
void grant(Engine& engine, const std::string& action, const Ref<GameObject>& panel) {
    const Offer* offer = nullptr;
    for (const Offer& o : kOffers)
        if (o.action == action) offer = &o;
    if (offer)
        offer->grant(engine, action);
    else
        engine.log().error("panelScript: no offer is called \"" + action + "\"; nothing granted");
    if (GameObject* p = panel.get()) p->setActive(false);
}

}  // namespace

void panelScript::confirm(const std::string& obj) {
    Engine& e = engine();
    e.log().info("弹出激励视频");
    e.setTimeScale(0);
    Constant* bridge = Constant::get(e);
    if (!bridge) return;
    // The request carries its own offer and panel: a later request from another panel, or
    // this panel going away meanwhile, cannot change what this video grants.
    bridge->openVideo([engine = &e, action = obj, panel = Ref<GameObject>(&gameObject())] {
        grant(*engine, action, panel);
    });
}

void panelScript::noconfirm() {
    gameObject().setActive(false);
}

void panelScript::bind(Registry& registry) {
    ClassBuilder<panelScript>(registry, "panelScript")
        .base<Component>()
        .method("confirm", &panelScript::confirm)
        .method("noconfirm", &panelScript::noconfirm);
}

}  // namespace curbside
