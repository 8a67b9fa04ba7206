#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/content/Material.h"
#include "platform/content/Sprite.h"
#include "platform/core/Component.h"
#include "platform/core/LastRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

class ObscuredPreferenceStore;
class PlainPreferenceStore;

/// The menu and garage controller of "MainMenu": navigation between the main menu, the garage
/// and the mode and level selection; level pages and unlocks; the car roster and ownership;
/// coins and the gift package; paint colours; access to Free and Drift. Its static values hand
/// the chosen mode, car and level to the driving scenes and live for the whole run.
///
/// The operations are split over files by concern: MenuNavigation.cpp, MenuLevels.cpp,
/// MenuRoster.cpp, MenuCoins.cpp, MenuColors.cpp, MenuModes.cpp; MenuController.cpp binds them.
class MenuController : public Component {
  public:
    static void bind(Registry& registry);

    // Hand-over values.
    /// The last menu controller that woke. It stays readable after the menu scene goes, so
    /// the driving scenes draw their trial car from its in-memory owned flags.
    static inline LastRef<MenuController> instance;
    static inline int carNumber = 0;           ///< selected car index
    static inline int openvideoCarNumber = 0;  ///< the trial car of Free and Drift
    static inline std::string modeSec;         ///< mode name; empty (none) until chosen
    static inline int parkingLevel = 0;        ///< Parking level last chosen
    static inline int careerLevel = 0;         ///< Career level last chosen

    /// The five palette colours, in their fixed order.
    static const std::vector<std::string>& palette();

    // Fields, set in the scene unless said otherwise.
    Ref<GameObject> NolockOnceCarBtn;   ///< button of the one-time car 4 offer
    Ref<GameObject> isCarLockPanel;     ///< offer to unlock the selected car by video
    Ref<GameObject> isaddCoinPanel;     ///< coin top-up confirm panel
    Ref<GameObject> islockCareerPanel;  ///< Career level lock panel
    Ref<GameObject> isGetBigPanel;      ///< gift package panel
    Ref<GameObject> getBigBTN;          ///< gift package button
    int level = 0;                      ///< Career level waiting for a video unlock
    Ref<GameObject> changeColorPanel;
    Ref<GameObject> isNolockColorPanel;
    /// Asks before a locked swatch starts its video (`pickColor`); its yes is `confirmColor`.
    Ref<GameObject> colorLockPanel;
    Color originalColor = Color::white();  ///< put back on the car when the colour panel closes
    std::vector<std::vector<std::string>> unlockedColors;  ///< per car, its unlocked colours
    Ref<GameObject> redImage, yellowImage, blueImage, whiteImage, blackImage;  ///< lock markers
    Ref<GameObject> isNolockFreeModel;      ///< offer panel to unlock Free
    Ref<GameObject> LockFreeModelPanel;     ///< lock overlay over the Free button
    Ref<GameObject> isNolockDriftMode;      ///< offer panel to unlock Drift
    Ref<GameObject> LockDriftModePanel;     ///< lock overlay over the Drift button
    std::vector<int> OpenvideoParkingList;  ///< Parking levels opened by video
    Ref<GameObject> islockParkingPanel;     ///< Parking level lock panel
    int plevel = 0;                         ///< Parking level waiting for a video unlock
    std::vector<int> OpenvideoCareerList;   ///< Career levels opened by video
    std::vector<int> noLockCarArr;          ///< cars unlocked by video, gift or trial
    std::vector<Ref<GameObject>> cars;      ///< garage models, index = car index
    Ref<GameObject> ustPanel;               ///< top panel
    Ref<GameObject> mainMenu;
    Ref<GameObject> garageMenu;
    Ref<GameObject> solOk, sagOk;  ///< garage left and right arrows
    Ref<GameObject> backButton;
    Ref<GameObject> levelSelectMenu;  ///< mode and level selection
    Ref<GameObject> loadingMenu;
    Ref<GameObject> reklamPanel;                         ///< advert panel
    Ref<Image> loadingImage;                             ///< loading bar, fill 0 to 1
    std::vector<std::shared_ptr<Material>> carMaterial;  ///< shared body material per car
    std::vector<Color> colors = std::vector<Color>(9);   ///< the named colour table
    std::vector<Ref<Image>> colorButton = std::vector<Ref<Image>>(9);  ///< named paint buttons
    float toplamPara = 0;      ///< displayed copy of the coin balance
    Ref<Text> toplamParaText;  ///< coin display
    std::shared_ptr<Sprite> arabaAcikResim, arabaKapaliResim;  ///< drive / buy pictures
    Ref<GameObject> arabaninFiyatiImage;                       ///< price tag
    Ref<Image> arabaSecResim;                                  ///< drive-or-buy button picture
    Ref<Text> arabaAcikKapaliText, arabaninFiyatiText;         ///< caption, price
    std::vector<int> carAcikKapali;     ///< owned flag per car, 1 = owned (length from the scene)
    std::vector<float> arabaFiyatlari;  ///< price per car, coins
    Ref<AudioSource> gameSound;         ///< menu music (found by the name "Sound")
    int ses = 0;                        ///< the "Ses" switch: 0 music on
    int parkingAc = 0, careerAc = 0;    ///< open level count per mode, 1 to 24
    std::vector<int> parkingYildizSayisi = std::vector<int>(25);  ///< stars of level n at n
    std::vector<int> careerYildizSayisi = std::vector<int>(25);
    std::vector<Ref<GameObject>> parkingLevellar, careerLevellar;  ///< three pages per mode
    Ref<GameObject> parkingModeMenu, carierModeMenu;               ///< the two level menus

    // Store links: settings of the scene, not of the code.
    std::string storeDetailsUrl = "market://details?id=";  ///< + packageId: this app's page
    std::string packageId = "com.curbside.game";
    std::string storeDeveloperUrl = "market://dev?id=";  ///< + developerName
    std::string developerName = "CurbsideGames";

    // Lifecycle (navigation).
    void awake() override;
    void start() override;
    void update() override;

    // Navigation.
    void GarageMenu();
    void DriveMenu();
    void BackButton();
    void QuitGame();
    void RateUs();
    void MoreGames();
    void ReklamOyun(const std::string& link);

    // Level selection and unlocks.
    void ParkingModeAc();
    void CareerModeAc();
    void ParkingLevellarIleri();
    void ParkingLevellarGeri();
    void CareerLevellarIleri();
    void CareerLevellarGeri();
    void ParkingLock(int num);
    void careerLock(int num);
    void noLockParking();
    void noLockCareer();
    void ParkingGit(int n);
    void KariyerGit(int n);
    void LevelAc(const std::string& modeAdi);
    /// Reads the saved list; true when a saved (non-empty) list replaced the one in memory.
    bool LoadOpenvideoParkingList();
    void SaveOpenvideoParkingList();
    bool LoadOpenvideoCareerList();
    void SaveOpenvideoCareerList();
    Routine LoadingLevel(std::shared_ptr<AsyncOperation> operation);

    // Roster and ownership.
    void LoadUnlockedCars();
    void SaveUnlockedCars();
    void CarShow();
    void ArabaAcikKapali();
    void SagOk();
    void SolOk();
    void noLockCar();
    void NolockOnceCar();
    void checkOnceCar();

    // Coins and gift package.
    void addCoinConfirm();
    void addCoinNoConfirm();
    void addCoinBtn();
    void GetFreeCoins();
    void ShowGetBig();
    void getBig();
    void checkGetBigBtnHasHave();

    // Paint colours.
    void loadAllSavedColors();
    void loadCarColor();
    void UpdateUIColor(int carIndex);
    void changeColor(const std::string& rgb);
    /// A swatch pressed: an unlocked colour paints the car at once (`changeColor`); a locked one
    /// first asks on `colorLockPanel` whether to watch the video that unlocks it.
    void pickColor(const std::string& rgb);
    /// The yes of `colorLockPanel`: the video for the colour it asked about (`changeColor`).
    void confirmColor();
    void ShowisNolockColorPanel(const std::string& rgb);
    void close();
    void CarColor(const std::string& carColor);
    void loadAllSavedColorsGame();
    /// Paints the body of the driving scene's player car (tag "Player") in the saved paint of
    /// `carNumber`; what `loadAllSavedColorsGame` does, also once the menu is gone.
    static void paintSavedColor(Engine& engine);

    // Free and Drift access.
    void checkFreemode();
    void checkDriftMode();
    void ShowisLockFreeModel();
    void ShowisLockDriftMode();
    void NolockFreeModel();
    void NolockDriftMode();

  private:
    PlainPreferenceStore* plain() const;
    ObscuredPreferenceStore* obscured() const;
    /// The purchase branch of the drive button for a car not owned.
    void buyOrOffer();
    /// A piece of a level cell by its exact name, below the mode's level menu.
    GameObject* cellPiece(bool parking, const std::string& name) const;
    /// Shows or hides a scene object held in a field (a missing one is skipped).
    static void show(const Ref<GameObject>& object, bool shown);
    /// The coin display: the balance's whole part, cut toward zero.
    void showBalance();
    /// The body of garage car `car`: the first child of the first child of its model.
    GameObject* garageBody(int car) const;
    /// Paints a body's own material copy; false when it has no mesh renderer.
    static bool paint(GameObject* body, Color color);
    /// Opens level cell n of a mode ("P"/"C" names), as the open look.
    void openCell(bool parking, int n);
    void openLevelMenu(bool parking);
    void turnPage(bool parking, bool next);
    void unlockColor(const std::string& rgb);
    void setModeLock(bool free);
    bool inRoster(int car) const { return car >= 0 && static_cast<std::size_t>(car) < cars.size(); }
    /// The colour car `car` is saved in: its saved paint, else its model's own paint.
    Color savedPaint(int car) const;

    /// Per car, the colour its shared body material had before the first try-on colour since
    /// the try-on panel last closed; empty while none was tried.
    std::vector<std::optional<Color>> modelPaint_;
    std::string askedColor_;  ///< the locked colour `colorLockPanel` asks about
};

}  // namespace curbside
