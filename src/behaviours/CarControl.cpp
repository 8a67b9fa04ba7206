/*
 * Each frame copies the player's controls into the car's VehicleController, then copies speed,
 * gear and needle angle back to the dashboard. start() looks up the controller and the dashboard
 * and reads the saved control type; OynamaSekli(), which nothing in this class calls, takes the
 * pedals and depends on that type. Until oyunBaslar is set no input is passed on, though the
 * dashboard and brake lights already work.
 */
#include "behaviours/CarControl.h"

#include "behaviours/RegisteredAccess.h"
#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/PreferenceStore.h"

namespace curbside {

namespace {
// Gives an empty Ref both when no object is found and when the object lacks the component, so
// users of these refs test get() first.
template <class T>
Ref<T> findComponent(Engine& engine, std::string_view name) {
    GameObject* o = engine.find(name);
    return Ref<T>(o ? o->getComponent<T>() : nullptr);
}
}  // namespace

void CarControl::start() {
    // Another car keeps whatever its carControl field was given, which is enough for the brake
    // lights in update().
    if (player) {
        carControl = Ref<VehicleController>(getComponent<VehicleController>());
        rpm = findComponent<Image>(engine(), "RPM");
        kmh = findComponent<Text>(engine(), "KMH");
        vites = findComponent<Text>(engine(), "Vites");
    }
    VehicleController* controller = carControl.get();
    // Without touch control or a preference store, oynamaSekli keeps the value it had, 0 by
    // default.
    if (controller && controller->touchControlEnabled)
        if (ObscuredPreferenceStore* prefs = engine().obscuredPrefs())
            oynamaSekli = prefs->getInt(keys::kControlType);
}

void CarControl::OynamaSekli() {
    if (!player) return;
    gaz = findComponent<TouchPedal>(engine(), "Gaz");
    fren = findComponent<TouchPedal>(engine(), "Fren");
    elFreni = findComponent<TouchPedal>(engine(), "ElFreni");
    // feedInputs() reads these two only for type 0, so the other types need no lookup.
    if (oynamaSekli == 0) {
        sag = findComponent<TouchPedal>(engine(), "Sag");
        sol = findComponent<TouchPedal>(engine(), "Sol");
    }
}

void CarControl::update() {
    VehicleController* controller = carControl.get();
    if (player && controller) {
        if (controller->touchControlEnabled && oyunBaslar) {
            // The keys steer the faster car the less (their lock lessens with its speed).
            engine().input().setVehicleSpeed(controller->speedKmh);
            feedInputs();
        }
        updateDashboard();
    }
    // Does not ask for `player`, so any car with a controller and a light mesh gets this. While
    // reversing, the material keeps its last intensity.
    if (controller && !controller->reversing)
        if (MeshRenderer* light = frenIsik.get())
            light->material().setFloat("_Intensity", controller->brakeLightIntensity);
}

// Uses carControl unchecked, so call it only after a test such as the one in update().
void CarControl::feedInputs() {
    VehicleController& c = *carControl.get();
    // A pedal that was not found counts as released.
    auto press = [](const Ref<TouchPedal>& pedal) {
        const TouchPedal* p = pedal.get();
        return p ? p->pressValue() : 0.0f;
    };
    c.gasInput = press(gaz);
    c.brakeInput = press(fren);
    // The handbrake is all or nothing: a press of 0.05 gives 0, one of 0.3 gives 1.
    c.handbrakeInput = press(elFreni) > 0.1f ? 1.0f : 0.0f;
    Input& input = engine().input();
    switch (oynamaSekli) {
        case 2:
            c.steerInput = input.control("wheel") + input.getAxis("Horizontal");
            break;
        case 1:
            // Doubled, so a tilt of 0.5 already steers by 1.
            c.steerInput = input.acceleration().x * 2;
            break;
        case 0:
            // Equal presses on both buttons cancel out to 0.
            c.steerInput = press(sag) - press(sol);
            break;
        default:
            break;  // an unknown control type leaves the steering alone
    }
}

void CarControl::updateDashboard() {
    const VehicleController& c = *carControl.get();
    // The cast drops the fraction: 59.9 shows as "59".
    if (Text* speed = kmh.get()) speed->text = std::to_string(static_cast<int>(c.speedKmh));
    if (Text* gear = vites.get()) {
        // The wheel's direction decides, not the gear number: -5 rpm still shows the gear, -10 or
        // lower shows "R". Gears 0 and 1 both read "1".
        if (c.frontLeftWheelRpm > -10)
            gear->text = c.gear == 0 ? "1" : std::to_string(c.gear);
        else
            gear->text = "R";
    }
    // A needle angle of 180 fills the gauge; 90 fills half of it.
    if (Image* gauge = rpm.get()) gauge->fillAmount = c.rpmNeedleAngle / 180.0f;
}

void CarControl::onCollisionEnter(const Collision& collision) {
    if (MenuController::modeSec != "Parking" || !collision.other ||
        !collision.other->compareTag("rakip"))
        return;
    // The driving scene's controller, while its run is on.
    Component* game = registered::liveInstance(engine(), "GameController");
    // An unknown field comes back as a null Value, which fails isBool(), so GameOver is then not
    // called.
    Value running = game ? registered::field(*game, "oyunBiter") : Value();
    if (running.isBool() && running.asBool()) registered::call(*game, "GameOver");
}

void CarControl::RepairNow() {
    // Only raises a flag on the controller; with no controller the request is dropped.
    if (VehicleController* c = carControl.get()) c->repairRequested = true;
}

void CarControl::bind(Registry& registry) {
    // The car bridge starts before the other components of its scene, after the host bridge.
    ClassBuilder<CarControl>(registry, "CarControl")
        .base<Component>()
        .startOrder(-50)
        .field("carControl", &CarControl::carControl)
        .field("gaz", &CarControl::gaz)
        .field("fren", &CarControl::fren)
        .field("sag", &CarControl::sag)
        .field("sol", &CarControl::sol)
        .field("elFreni", &CarControl::elFreni)
        .field("oynamaSekli", &CarControl::oynamaSekli)
        .field("player", &CarControl::player)
        .field("rpm", &CarControl::rpm)
        .field("kmh", &CarControl::kmh)
        .field("vites", &CarControl::vites)
        .field("oyunBaslar", &CarControl::oyunBaslar)
        .field("frenIsik", &CarControl::frenIsik)
        .method("OynamaSekli", &CarControl::OynamaSekli)
        .method("RepairNow", &CarControl::RepairNow);
}

}  // namespace curbside
