// Driving-scene controller: the coin multiplier, coin doubling and gift money, the game-over
// step of a Parking run, the timed interstitials of Free, Drift and Traffic (shown at the
// pause), and sharing.
#include "behaviours/OfferPanels.h"
#include "core/Dondestory.h"
#include "core/PrefKeys.h"
#include "driving/GameController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Value.h"
#include "platform/host/AdsService.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

// Without a preference store the balance reads as 0, and addCoins() then changes nothing.
float GameController::balance() {
    ObscuredPreferenceStore* o = engine().obscuredPrefs();
    return o ? o->getFloat(keys::kCoins) : 0.0f;
}

// Static and given the engine, so the gift callback can pay without a controller. The balance is
// read from the store each time, so no copy held here can go stale.
void GameController::addCoins(Engine& engine, float coins) {
    if (ObscuredPreferenceStore* o = engine.obscuredPrefs())
        o->setFloat(keys::kCoins, o->getFloat(keys::kCoins) + coins);
}

void GameController::CarpiMoney() {
    if (modeSec == "Parking") {
        // Takes the whole saved balance, which already includes the payment of ParkingFinish().
        // With 8000 saved, the label shows 16000 and adding the amount once more brings the store
        // to the same figure.
        eklenecekPara = balance();
        if (Text* label = parkKazanilanPara.get()) label->text = whole(2 * eklenecekPara);
        engine().log().info("toplamPara" + formatFloat(eklenecekPara));
        addCoins(engine(), eklenecekPara);
        show(carpiMoneyButton, false);
    } else if (modeSec == "Career") {
        // CareerBitis() has already paid 500 coins per second left, so a second equal payment
        // matches the label: 12 s gave 6000, 6000 more follow, and the label reads 12000.
        if (Text* label = careerKazanilanPara.get()) label->text = whole(careerTime * 1000);
        addCoins(engine(), careerTime * 500);
        show(carpiMoneyButton, false);
    } else if (modeSec == "Free" || modeSec == "Traffic") {
        addCoins(engine(), balance());
        show(freeMoneyButton, false);
    } else if (modeSec == "Drift") {
        // Repeats the last payment of pausePayout(): 300 new points paid 600 at the pause, and 600
        // more are added here. Points from earlier pauses are not multiplied again.
        addCoins(engine(), 2 * eklenenDriftPara);
        show(freeMoneyButton, false);
    }
    for (const Ref<GameObject>& button : coinx2Btn)
        show(button, false);
    engine().setTimeScale(1);
}

void GameController::showCoinX2Panel() {
    OfferPanels::show(engine(), CoinX2Panel.get());
}

void GameController::doubleCoins() {
    addCoins(engine(), balance());
}

void GameController::HediyePara() {
    Constant* host = Constant::get(engine());
    if (!host) return;
    if (!giftCallback_) {
        // The engine, not this controller: a video watched to the end pays even when the
        // player has left the scene meanwhile.
        Engine* e = &engine();
        giftCallback_ = [e] { addCoins(*e, static_cast<float>(e->random().range(1001, 2000))); };
    }
    host->openVideo(giftCallback_);
}

void GameController::shareGame() {
    engine().log().info("分享");
}

Routine GameController::ReklamAc() {
    if (Text* label = reklamGosterText.get()) label->text = "";
    if (AdsService* ads = engine().ads()) ads->loadInterstitial();
    // 93 s of driving (game time: the pause menu's time does not count), then the
    // interstitial is owed. It is never put over a live drive: it waits for the next break,
    // the pause menu (showOwedAdvert), so the top label announces nothing while driving.
    co_await WaitForSeconds(93);
    advertOwed_ = true;
    co_await WaitUntil([this] { return !advertOwed_; });
    co_await WaitForSeconds(3);
    startRoutine(ReklamAc());
}

void GameController::showOwedAdvert() {
    if (!advertOwed_) return;
    advertOwed_ = false;
    if (AdsService* ads = engine().ads()) ads->showInterstitial();
}

void GameController::showGameOver(const Ref<GameObject>& reason) {
    show(gameOverMenu, true);
    show(timeUpReason, reason == timeUpReason);
    show(hitCarReason, reason == hitCarReason);
    if (Dondestory* offer = Dondestory::Instance.get())
        OfferPanels::show(engine(), offer->isGetNOTimeInOverPanel.get());
}

void GameController::GameOver() {
    // The Parking clock ends the run only once it has run out; a rival touched ends it while
    // time is left.
    if (!isnotime_parking) showGameOver(parkKalanTimer <= 0 ? timeUpReason : hitCarReason);
    engine().log().info("停止录制");
    startRoutine(Wait(3.1f));
    oyunBiter = false;
}

}  // namespace curbside
