#pragma once

#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace curbside {

/// The driving-scene controller of "Free" and "Parking". This file holds its fields; the
/// settings, pause and repair operations are in GameSettings.cpp.
class GameController : public Component {
  public:
    static inline Ref<GameController> instance;  ///< set at start-up, kept after the scene goes
    /// Parking checkpoints the player's car stands in, one entry per checkpoint.
    static inline std::vector<int> hepsineGirdi = std::vector<int>(4, 0);

    Ref<GameObject> notimeBtn;      ///< the button that offers unlimited time
    bool isNoTime_Career = false;   ///< unlimited time granted in Career
    bool isnotime_parking = false;  ///< unlimited time granted in Parking
    Ref<GameObject> repairPanel;    ///< confirm panel of the repair offer ("repair")
    Ref<Text> reklamGosterText;     ///< the top label: remaining time or ad countdown
    bool oyunBiter = false;         ///< a timed run is in progress and can still end
    Ref<GameObject> tilt;           ///< control group of the tilt control type
    Ref<GameObject> button;         ///< control group of the steering buttons
    Ref<GameObject> steer;          ///< control group of the steering wheel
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

    void start() override;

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
    /// Pays the running coins of Free, Traffic and Drift into the balance.
    void pausePayout();
    float driftPaid_ = 0;  ///< drift points already paid out at earlier pauses
};

}  // namespace curbside
