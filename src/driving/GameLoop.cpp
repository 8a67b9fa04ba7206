// Driving-scene controller: the per-frame step by mode, the opening countdown, the Career and
// Parking clocks with their time-outs, the running counters of Free, Traffic and Drift, and
// unlimited time.
#include "behaviours/CarControl.h"
#include "behaviours/OfferPanels.h"
#include "driving/GameController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

// The cast drops the fraction, so 5.9 reads "5", and a clock that has just passed zero, such as
// -0.02, reads "0" without a minus sign. The value must fit a 32-bit integer.
std::string GameController::whole(float value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

// A failed search is not remembered: while no tagged car with a bridge exists, each call searches
// again, so a car that appears later is still found.
CarControl* GameController::playerBridge() {
    if (CarControl* bridge = playerBridge_.get()) return bridge;
    GameObject* car = engine().findWithTag("Player");
    playerBridge_ = Ref<CarControl>(car ? car->getComponent<CarControl>() : nullptr);
    return playerBridge_.get();
}

// Career and Parking wait for `oyunBaslar`, which the countdown sets at "GO!", and stop once
// `oyunBiter` is cleared. The counters of Free, Traffic and Drift depend on neither.
void GameController::update() {
    CarControl* bridge = playerBridge();
    bool started = bridge && bridge->oyunBaslar;
    if (modeSec == "Career" && started && oyunBiter) {
        CareerCalis();
    } else if (modeSec == "Free" || modeSec == "Traffic") {
        timePara += engine().deltaTime();
    } else if (modeSec == "Drift") {
        // Frames of sliding, not seconds: the count goes on while the body still slides.
        GameObject* car = driftcar.get();
        Rigidbody* body = car ? car->getComponentInChildren<Rigidbody>(true) : nullptr;
        // The dot product with the car's right axis is its sideways speed, and the absolute value
        // makes left and right count alike. Driving straight gives 0; a velocity of 20 at 30
        // degrees to the heading gives 10 and earns a point.
        if (body && std::fabs(dot(body->velocity, car->transform().right())) > 3.5f) driftPara += 1;
        if (Text* label = driftScoreText.get()) label->text = whole(driftPara);
    } else if (modeSec == "Parking" && started && oyunBiter) {
        // The clock goes first, so a frame in which time runs out can't also count as a finish.
        if (parkingClock()) parkDetection();
    }
}

// "GO!" comes 2.4 s after the start (0.1 + 0.9 + 0.7 + 0.7), and the label goes 0.75 s later. The
// label is fetched again after each wait, since it may have gone in the meantime.
Routine GameController::GeriSayim() {
    Text* label = ucIkiBirGo.get();
    if (label) {
        label->gameObject().setActive(true);
        label->text = "";
    }
    co_await WaitForSeconds(0.1);
    if ((label = ucIkiBirGo.get())) label->text = "3";
    if (AudioSource* source = getComponent<AudioSource>(); source && geriSayim)
        source->playOneShot(geriSayim);
    co_await WaitForSeconds(0.9);
    if ((label = ucIkiBirGo.get())) label->text = "2";
    co_await WaitForSeconds(0.7);
    if ((label = ucIkiBirGo.get())) label->text = "1";
    co_await WaitForSeconds(0.7);
    if ((label = ucIkiBirGo.get())) {
        label->color = Color{0, 1, 0, 1};
        label->text = "GO!";
    }
    if (CarControl* bridge = playerBridge()) bridge->oyunBaslar = true;
    co_await WaitForSeconds(0.75);
    if ((label = ucIkiBirGo.get())) label->gameObject().setActive(false);
}

// Unlimited time returns before everything else, so the clock, the time-out and the turning of the
// route guide all stop, and `careerTime` keeps its last value.
void GameController::CareerCalis() {
    if (isNoTime_Career) return;
    if (GameObject* button = notimeBtn.get()) button->setActive(true);
    if (oyunAcik) {
        GameObject* guide = yolGosterici.get();
        GameObject* finish = careerHedef.get();
        if (guide && finish) {
            Vec3 to = finish->transform().position() - guide->transform().position();
            // A zero vector has no direction to look along, so the guide keeps its rotation when
            // it stands exactly on the finish.
            if (to.length() > 0) guide->transform().setRotation(Quat::lookRotation(to));
        }
        if (careerTime >= 0) careerTime -= engine().deltaTime();
        if (Text* label = reklamGosterText.get()) {
            if (careerTime <= 5) label->color = Color::red();
            label->text = whole(careerTime);
        }
    }
    if (careerTime <= 0) {
        showGameOver(timeUpReason);
        engine().log().info("停止录制");
        startRoutine(Wait(3.1f));
        if (Text* label = reklamGosterText.get()) label->setEnabled(false);
        // Keeps `update` from coming back here, so the time-out is handled once and not on each
        // following frame.
        oyunBiter = false;
    }
}

// Unlimited time freezes `parkKalanTimer` instead of ending the clock. The value stays above 0, so
// the result stays true, park detection goes on, and the finish pays by the frozen seconds.
bool GameController::parkingClock() {
    if (!isnotime_parking)
        if (GameObject* button = notimeBtn.get()) button->setActive(true);
    if (oyunAcik) {
        if (!isnotime_parking && parkKalanTimer >= 0) parkKalanTimer -= engine().deltaTime();
        if (Text* label = reklamGosterText.get()) {
            label->text = isnotime_parking ? std::string("无限时间") : whole(parkKalanTimer);
            if (parkKalanTimer <= 5) label->color = Color::red();
        }
    }
    if (parkKalanTimer > 0) return true;
    GameOver();
    return false;
}

// Delays only its own log line. Callers start it as a routine and carry on at once, so nothing in
// them is held back.
Routine GameController::Wait(float WaitTime) {
    co_await WaitForSeconds(WaitTime);
    engine().log().info("dengdai3.1f");
}

void GameController::showNotimePanel() {
    OfferPanels::show(engine(), notimePanel.get());
}

void GameController::notime() {
    if (modeSec == "Parking") engine().log().info("notime");
    if (modeSec == "Career" || modeSec == "Parking") grantNoTime(modeSec);
    engine().setTimeScale(1);
}

void GameController::EnableNoTime() {
    grantNoTime("Parking");
    engine().log().info("3秒已过，已启用无限时间");
}

// Grants the Parking flag whatever `modeSec` says, as `EnableNoTime` does, but only after 3 s of
// game time, which stands still while the time scale is 0.
Routine GameController::WaitAndEnableNoTime() {
    engine().log().info("等待3秒");
    co_await WaitForSeconds(3.0);
    engine().log().info("等待3秒");
    grantNoTime("Parking");
}

// The flag is what makes the change last: without it, the clock of that mode would show the button
// again and overwrite the label on its next frame.
void GameController::grantNoTime(std::string_view mode) {
    if (mode == "Career") isNoTime_Career = true;
    if (mode == "Parking") isnotime_parking = true;
    if (Text* label = reklamGosterText.get()) label->text = "无限时间";
    if (GameObject* offer = notimeBtn.get()) offer->setActive(false);
}

}  // namespace curbside
