#pragma once

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TouchControls.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

/// Connects the player's controls to the car's vehicle controller: feeds gas, brake,
/// handbrake and steering from the on-screen pedals, the tilt or the steering wheel, shows
/// speed, gear and revolutions on the dashboard, drives the brake lights, ends a Parking run
/// when the car touches a rival, and forwards the repair request.
class CarControl : public Component {
  public:
    static void bind(Registry& registry);

    Ref<VehicleController> carControl;  ///< the controller on the same car
    Ref<TouchPedal> gaz, fren, sag, sol, elFreni;
    int oynamaSekli = 0;         ///< control type: 0 steering buttons, 1 tilt, 2 steering wheel
    bool player = false;         ///< this is the player's car
    Ref<Image> rpm;              ///< revolution gauge "RPM"
    Ref<Text> kmh;               ///< speed "KMH"
    Ref<Text> vites;             ///< gear "Vites"
    bool oyunBaslar = false;     ///< the run has started: inputs reach the car
    Ref<MeshRenderer> frenIsik;  ///< the brake-light mesh

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    /// Takes the on-screen controls of the current control type.
    void OynamaSekli();
    /// Asks the controller to restore the car.
    void RepairNow();

  private:
    void feedInputs();
    void updateDashboard();
};

}  // namespace curbside
