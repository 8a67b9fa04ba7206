#include "platform/PlatformClasses.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Template.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelSwitch.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneLoader.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/TouchControls.h"
#include "platform/vehicle/Traffic.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

void registerPlatformClasses(Registry& r) {
    ClassBuilder<Component> component(r, "Component");
    component.info().create = nullptr;
    component.property<bool>(
        "enabled", [](Component& c) { return c.enabled(); },
        [](Component& c, bool v) { c.setEnabled(v); });

    ClassBuilder<Text>(r, "Text")
        .base<Component>()
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize);
    ClassBuilder<Image>(r, "Image")
        .base<Component>()
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount);
    ClassBuilder<Button>(r, "Button")
        .base<Component>()
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick);
    ClassBuilder<RectTransform>(r, "RectTransform")
        .base<Component>()
        .field("rect", &RectTransform::rect);
    ClassBuilder<MeshRenderer>(r, "MeshRenderer")
        .base<Component>()
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::sharedMaterial);
    ClassBuilder<AudioSource>(r, "AudioSource")
        .base<Component>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
    ClassBuilder<Collider> collider(r, "Collider");
    collider.info().create = nullptr;
    collider.base<Component>().field("isTrigger", &Collider::isTrigger);
    ClassBuilder<BoxCollider>(r, "BoxCollider")
        .base<Collider>()
        .field("size", &BoxCollider::size)
        .field("center", &BoxCollider::center);
    ClassBuilder<Rigidbody>(r, "Rigidbody")
        .base<Component>()
        .field("mass", &Rigidbody::mass)
        .field("velocity", &Rigidbody::velocity)
        .field("isKinematic", &Rigidbody::isKinematic);
    ClassBuilder<Camera>(r, "Camera")
        .base<Component>()
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);

    ClassBuilder<CarCamera>(r, "CarCamera")
        .base<Component>()
        .field("target", &CarCamera::target)
        .field("distance", &CarCamera::distance)
        .field("height", &CarCamera::height)
        .field("damping", &CarCamera::damping);
    ClassBuilder<CameraManager>(r, "CameraManager")
        .base<Component>()
        .field("mode", &CameraManager::mode)
        .method("ChangeCamera", &CameraManager::ChangeCamera);

    ClassBuilder<TouchPedal>(r, "TouchPedal")
        .base<Component>()
        .field("control", &TouchPedal::control)
        .field("riseRate", &TouchPedal::riseRate)
        .field("fallRate", &TouchPedal::fallRate)
        .method("PointerDown", &TouchPedal::PointerDown)
        .method("PointerUp", &TouchPedal::PointerUp);
    ClassBuilder<TouchSteeringWheel>(r, "TouchSteeringWheel")
        .base<Component>()
        .field("returnRate", &TouchSteeringWheel::returnRate)
        .method("Drag", &TouchSteeringWheel::Drag)
        .method("Release", &TouchSteeringWheel::Release);

    ClassBuilder<TrafficLane>(r, "TrafficLane").base<Component>().field("loop", &TrafficLane::loop);
    ClassBuilder<TrafficCar>(r, "TrafficCar")
        .base<Component>()
        .field("lane", &TrafficCar::lane)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .field("acceleration", &TrafficCar::acceleration)
        .field("braking", &TrafficCar::braking)
        .field("gap", &TrafficCar::gap)
        .field("carLength", &TrafficCar::carLength)
        .field("distance", &TrafficCar::distance)
        .field("speed", &TrafficCar::speed);
    ClassBuilder<TrafficLight>(r, "TrafficLight")
        .base<Component>()
        .field("lane", &TrafficLight::lane)
        .field("greenTime", &TrafficLight::greenTime)
        .field("amberTime", &TrafficLight::amberTime)
        .field("redTime", &TrafficLight::redTime)
        .field("offset", &TrafficLight::offset);
    ClassBuilder<TrafficSystem>(r, "TrafficSystem")
        .base<Component>()
        .method("collect", &TrafficSystem::collect);

    using V = VehicleController;
    ClassBuilder<V>(r, "VehicleController")
        .base<Component>()
        .instance([] { return V::lastCreated.get(); })
        .staticField("lastCreated", &V::lastCreated)
        .field("gasInput", &V::gasInput)
        .field("brakeInput", &V::brakeInput)
        .field("handbrakeInput", &V::handbrakeInput)
        .field("steerInput", &V::steerInput)
        .field("useABS", &V::useABS)
        .field("useASR", &V::useASR)
        .field("effectsOff", &V::effectsOff)
        .field("minEngineSoundPitch", &V::minEngineSoundPitch)
        .field("maxEngineSoundPitch", &V::maxEngineSoundPitch)
        .field("minEngineSoundVolume", &V::minEngineSoundVolume)
        .field("maxEngineSoundVolume", &V::maxEngineSoundVolume)
        .field("maxGearShiftSoundVolume", &V::maxGearShiftSoundVolume)
        .field("maxCrashSoundVolume", &V::maxCrashSoundVolume)
        .field("maxWindSoundVolume", &V::maxWindSoundVolume)
        .field("maxBrakeSoundVolume", &V::maxBrakeSoundVolume)
        .field("engineSound", &V::engineSound)
        .field("gearShiftSound", &V::gearShiftSound)
        .field("crashSound", &V::crashSound)
        .field("windSound", &V::windSound)
        .field("brakeSound", &V::brakeSound)
        .field("repairRequested", &V::repairRequested)
        .field("speedKmh", &V::speedKmh)
        .field("frontLeftWheelRpm", &V::frontLeftWheelRpm)
        .field("gear", &V::gear)
        .field("rpmNeedleAngle", &V::rpmNeedleAngle)
        .field("brakeLightIntensity", &V::brakeLightIntensity)
        .field("reversing", &V::reversing)
        .field("touchControlEnabled", &V::touchControlEnabled)
        .field("engineRpm", &V::engineRpm)
        .field("damage", &V::damage)
        .field("engineSoundVolume", &V::engineSoundVolume)
        .field("engineSoundPitch", &V::engineSoundPitch)
        .field("windSoundVolume", &V::windSoundVolume)
        .field("brakeSoundVolume", &V::brakeSoundVolume)
        .field("crashSoundVolume", &V::crashSoundVolume)
        .field("gearShiftSoundVolume", &V::gearShiftSoundVolume)
        .field("maxEngineTorque", &V::maxEngineTorque)
        .field("idleRpm", &V::idleRpm)
        .field("maxRpm", &V::maxRpm)
        .field("gearRatios", &V::gearRatios)
        .field("reverseRatio", &V::reverseRatio)
        .field("finalDrive", &V::finalDrive)
        .field("upshiftRpm", &V::upshiftRpm)
        .field("downshiftRpm", &V::downshiftRpm)
        .field("brakeForce", &V::brakeForce)
        .field("handbrakeForce", &V::handbrakeForce)
        .field("maxSteerAngle", &V::maxSteerAngle)
        .field("wheelRadius", &V::wheelRadius)
        .field("wheelWidth", &V::wheelWidth)
        .field("suspensionRestLength", &V::suspensionRestLength)
        .field("suspensionStiffness", &V::suspensionStiffness)
        .field("suspensionDamping", &V::suspensionDamping)
        .field("suspensionCompression", &V::suspensionCompression)
        .field("frontGrip", &V::frontGrip)
        .field("rearGrip", &V::rearGrip)
        .field("handbrakeGrip", &V::handbrakeGrip)
        .field("dragCoefficient", &V::dragCoefficient)
        .field("rollInfluence", &V::rollInfluence)
        .property<float>(
            "mass", [](V& v) { return v.mass(); }, [](V& v, float kg) { v.setMass(kg); })
        .method("Repair", &V::Repair);

    ClassBuilder<PanelSwitch>(r, "PanelSwitch")
        .base<Component>()
        .field("targets", &PanelSwitch::targets)
        .method("Show", &PanelSwitch::Show)
        .method("Hide", &PanelSwitch::Hide)
        .method("Toggle", &PanelSwitch::Toggle);
    ClassBuilder<SceneLoader>(r, "SceneLoader")
        .base<Component>()
        .field("progressBar", &SceneLoader::progressBar)
        .method("LoadScene", &SceneLoader::LoadScene)
        .method("LoadSceneAsync", &SceneLoader::LoadSceneAsync)
        .method("ReloadScene", &SceneLoader::ReloadScene);
    ClassBuilder<GuiLabel>(r, "GuiLabel")
        .base<Component>()
        .field("text", &GuiLabel::text)
        .field("rect", &GuiLabel::rect)
        .field("color", &GuiLabel::color);
}

}  // namespace curbside
