#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/content/AudioClip.h"
#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/LastRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

class CarControl;

/// The driving-scene controller of "Free" and "Parking". This file holds its fields; the
/// per-frame loop, countdown and clocks are in GameLoop.cpp, the settings, pause and repair
/// in GameSettings.cpp.
class GameController : public Component {
  public:
    static void bind(Registry& registry);

    /// The one way to the scene's controller: set at its start-up. Once it goes with its
    /// scene, `live()` is null until the next scene's controller starts, and `get()` still
    /// reads the last one's fields. Triggers, collisions, clicks, host messages and routines
    /// all run after a scene's start pass, so through `live()` they meet that scene's.
    static inline LastRef<GameController> instance;
    /// Parking checkpoints the player's car stands in, one entry per checkpoint.
    static inline std::vector<int> hepsineGirdi = std::vector<int>(4, 0);

    Ref<GameObject> openvideoCar;            ///< the trial car (Free and Drift)
    Ref<GameObject> notimeBtn;               ///< the button that offers unlimited time
    bool isNoTime_Career = false;            ///< unlimited time granted in Career
    bool isnotime_parking = false;           ///< unlimited time granted in Parking
    Ref<GameObject> notimePanel;             ///< confirm panel of unlimited time ("notime")
    Ref<GameObject> CoinX2Panel;             ///< confirm panel of doubling the coins ("coinX2")
    Ref<GameObject> nextPanel;               ///< confirm panel of the next Parking level ("next")
    Ref<GameObject> repairPanel;             ///< confirm panel of the repair offer ("repair")
    std::vector<Ref<GameObject>> coinx2Btn;  ///< the two multiplier buttons
    Ref<GameObject> isCarLockPanel;          ///< the trial-car offer panel ("luxury")
    /// Player car templates by car index: Traffic, Free, Career and Parking / Drift (and the
    /// trial car of Free and Drift).
    std::vector<std::shared_ptr<Template>> cars, driftCars;
    std::vector<Ref<GameObject>> arabaUretmeNoktasi;  ///< spawn points of "Free"
    std::vector<Ref<GameObject>> openvideoCarArr;     ///< trial places, paired with the spawns
    Ref<Text> reklamGosterText;  ///< the top label: remaining time (empty in endless modes)
    bool oyunBiter = false;      ///< a timed run is in progress and can still end
    Ref<GameObject> tilt;        ///< control group of the tilt control type
    Ref<GameObject> button;      ///< control group of the steering buttons
    Ref<GameObject> steer;       ///< control group of the steering wheel
    Ref<GameObject> pauseMenu;
    Ref<Image> direksiyon;  ///< the steering-wheel picture, shown with `steer`
    int oynamaSekli = 0;    ///< control type: 0 buttons, 1 tilt, 2 wheel
    std::string modeSec;    ///< the mode of this run
    Ref<Image> buttonImage, tiltImage, steerImage;  ///< the control-type choices
    Ref<Image> musicChechImage, effectChechImage;   ///< check marks of the switches
    Color selectColor = Color::white();             ///< tint of the chosen control type
    Color nonSelectColor{0.5f, 0.5f, 0.5f, 1};      ///< tint of the others
    Ref<AudioSource> gameSound;                     ///< the music ("Sound")
    int ses = 0, effect = 0, abs = 0, asr = 0;      ///< setting switches: 0 on, else off
    float timePara = 0;          ///< seconds of driving not yet paid out (Free, Traffic)
    float driftPara = 0;         ///< drift points of the run
    float eklenenDriftPara = 0;  ///< drift points paid out at the last pause
    Ref<Image> asrAcikKapali, absAcikKapali;  ///< check marks of ASR and ABS
    bool oyunAcik = false;                    ///< the clock and its label are live
    float careerTime = 30;                    ///< seconds left in Career
    Ref<Text> careerTimeKalan;                ///< remaining time on the Career finish panel
    Ref<Text> careerKazanilanPara;            ///< coins on the Career finish panel
    float parkGirdiTimer = 0;   ///< seconds the car has stood inside all four checkpoints
    float parkKalanTimer = 20;  ///< seconds left in Parking
    Ref<GameObject> parkFinishMenu;
    std::vector<Ref<Image>> yildiz;  ///< the three stars of the finish panels
    Ref<Text> parkKazanilanPara;     ///< coins on the Parking finish panel
    Ref<Text> parkKalanZaman;        ///< remaining time on the Parking finish panel
    std::vector<int> parkingYildizSayisi = std::vector<int>(25, 0);  ///< stars by level
    std::vector<Ref<GameObject>> parkingYesil;                       ///< the three park lights
    std::vector<int> careerYildizSayisi = std::vector<int>(25, 0);   ///< stars by level
    Ref<GameObject> careerMenu;                                      ///< the Career finish panel
    std::vector<Ref<GameObject>> levelAc;  ///< level layouts by level number (1 to 24)
    Ref<GameObject> trafficAcilis;         ///< the traffic part of "Free"
    float eklenecekPara = 0;               ///< coins of the Parking finish
    Ref<GameObject> carpiMoneyButton;      ///< multiplier button of Parking and Career
    Ref<GameObject> freeMoneyButton;       ///< multiplier button of Free, Traffic, Drift
    Ref<Text> driftScoreText;              ///< drift points
    Ref<Text> ucIkiBirGo;                  ///< the countdown label
    std::shared_ptr<AudioClip> geriSayim;  ///< the countdown sound
    std::shared_ptr<AudioClip> coinSound;  ///< the finish panel's coins
    /// The star award at a finish, by the number of stars: [0] one star, [2] three.
    std::vector<std::shared_ptr<AudioClip>> starSounds;
    Ref<GameObject> gameOverMenu;
    /// The game-over panel's lines saying why the run ended, both hidden until one is shown:
    /// the clock ran out (Career, Parking), the car touched a parked rival (Parking).
    Ref<GameObject> timeUpReason, hitCarReason;
    Ref<GameObject> yolGosterici;  ///< the route guide
    Ref<GameObject> careerHedef;   ///< the Career finish point
    Ref<GameObject> driftcar;      ///< the player's car in Drift

    /// The Career time limit of a level: 33 s up to level 12, 26 s up to 24; `current` beyond.
    static float careerTimeFor(int level, float current);
    /// The cars a trial car may be drawn from: every index whose owned flag is 0, ascending.
    static std::vector<int> trialCarPool(const std::vector<int>& owned);

    /// Seconds, points or coins as labels show them: the whole part, cut toward zero.
    static std::string whole(float value);
    /// Stars of a finish by the seconds left: 3 from 5 s, 2 from 3 s, 1 from 1.5 s, else 0.
    static int starsFor(float secondsLeft);

    void awake() override;
    void start() override;
    void update() override;

    // Driving loop, countdown and time limits.
    Routine GeriSayim();
    void CareerCalis();
    Routine Wait(float WaitTime);
    void showNotimePanel();
    void notime();
    void EnableNoTime();
    Routine WaitAndEnableNoTime();
    /// Unlimited time for `mode`: "Career" or "Parking" sets that mode's flag (any other mode
    /// neither); the top label then reads 无限时间 and the no-time button goes.
    void grantNoTime(std::string_view mode);

    // Parking and Career finishes and their next levels.
    void showNextPanel();
    void ParkingNext();
    void CareerBitis();
    void CareerNext();
    void careerNext();

    // Rewards: multiplier, doubling, gift money; the end of a Parking run without a finish;
    // the ad cycle of Free, Drift and Traffic; sharing.
    void CarpiMoney();
    void showCoinX2Panel();
    void doubleCoins();
    void HediyePara();
    Routine ReklamAc();
    void GameOver();
    void shareGame();

    // Settings, pause and repair.
    void SesAyari();
    void EffectAyari();
    void AbsAyariDegis();
    void AsrAyariDegis();
    void SesAc();
    void EffectAc();
    void AbsAc();
    void AsrAc();
    void OynamaSekliSec(int oynamaNumara);
    /// Shows the control group of `oynamaSekli`, tints the choices and rebinds the car.
    void OynamaSekli();
    void KameraDegis();
    void PauseMenu();
    void ResumeMenu();
    void RestartMenu();
    void MainMenu();
    void showRepairPanel();
    void RepairNowButon();

  private:
    /// The coin balance as saved, and a change of it written back at once.
    float balance();
    static void addCoins(Engine& engine, float coins);
    /// Shows or hides a scene object the controller refers to, if it is there.
    static void show(const Ref<GameObject>& object, bool on);
    /// The Parking slot: all four checkpoints for more than 2 s finish the level.
    void parkDetection();
    void ParkingFinish();
    /// Shows the first `count` stars of `yildiz` and hides the others.
    void showStars(int count);
    /// The finish panel's sounds: the coins, then a chime for each star.
    void playFinishSounds(int stars);
    std::function<void()> giftCallback_;  ///< made at the first gift request, then reused
    GameObject* spawnPoint(int index) const;
    /// Makes the player's car `carNumber` of `templates` at the pose of `at`.
    GameObject* spawnPlayer(const std::vector<std::shared_ptr<Template>>& templates,
                            GameObject* at);
    /// Draws a car the player does not own and stands it at trial place `spawn`.
    void placeTrialCar(int spawn, bool drift);
    void switchOnLevel(int level);
    void paintPlayerCar();
    /// The player's car bridge (tag "Player"), looked up again when it is gone.
    CarControl* playerBridge();
    /// The Parking clock; false when the run timed out in this frame.
    bool parkingClock();
    /// The game-over panel with `reason` shown under its title (the other reason hidden) and
    /// the persistent unlimited-time offer over it.
    void showGameOver(const Ref<GameObject>& reason);
    Ref<CarControl> playerBridge_;
    /// Flips a setting switch, applies it and saves it under `key`.
    void toggle(int& setting, void (GameController::*apply)(), std::string_view key);
    /// Pays the running coins of Free, Traffic and Drift into the balance.
    void pausePayout();
    /// At a break (the pause menu): the ad cycle's interstitial, if one is owed.
    void showOwedAdvert();
    bool advertOwed_ = false;  ///< the ad cycle's interstitial waits for the next break
    float driftPaid_ = 0;      ///< drift points already paid out at earlier pauses
};

}  // namespace curbside
