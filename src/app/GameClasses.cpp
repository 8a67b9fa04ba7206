#include "app/GameClasses.h"

#include "behaviours/BehaviourClasses.h"
#include "core/AcilisLoading.h"
#include "core/Dondestory.h"
#include "core/Health.h"
#include "driving/Career.h"
#include "driving/FinishAc.h"
#include "driving/FinishMenu.h"
#include "driving/GameController.h"
#include "driving/Judge_Win.h"
#include "driving/Parking.h"
#include "localization/Lang_Change.h"
#include "localization/LocalizationImage.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationText.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "services/AdmobAc.h"
#include "services/AdmobAcMenu.h"
#include "services/AdmobYukle.h"
#include "services/ButtonMgr.h"
#include "services/Constant.h"
#include "services/RatingMenu.h"
#include "services/RewardNode.h"

namespace curbside {

namespace {

void registerCore(Registry& r) {
    ClassBuilder<Health>(r, "Health")
        .base<Component>()
        .field("health", &Health::health)
        .field("NextScene", &Health::NextScene)
        .method("DownHealth", &Health::DownHealth);
    ClassBuilder<AcilisLoading>(r, "AcilisLoading")
        .base<Component>()
        .field("LoadingPanel", &AcilisLoading::LoadingPanel)
        .field("loadingImage", &AcilisLoading::loadingImage);
    ClassBuilder<MainMenuLoadData>(r, "MainMenuLoadData").base<Component>();
    ClassBuilder<Dondestory>(r, "Dondestory")
        .base<Component>()
        .staticField("Instance", &Dondestory::Instance)
        .field("isGetNOTimeInOverPanel", &Dondestory::isGetNOTimeInOverPanel)
        .method("YesGetNOTimeInOver", &Dondestory::YesGetNOTimeInOver);
    ClassBuilder<Dontsetroy>(r, "Dontsetroy")
        .base<Component>()
        .staticField("control", &Dontsetroy::control);
}

void registerServices(Registry& r) {
    // The ads service is ready before any other component of its scene starts.
    ClassBuilder<AdmobYukle>(r, "AdmobYukle").base<Component>().startOrder(-200);
    ClassBuilder<AdmobAc>(r, "AdmobAc").base<Component>();
    ClassBuilder<AdmobAcMenu>(r, "AdmobAcMenu")
        .base<Component>()
        .field("reklamSayisi", &AdmobAcMenu::reklamSayisi);
    ClassBuilder<RatingMenu>(r, "RatingMenu")
        .base<Component>()
        .field("ratingMenu", &RatingMenu::ratingMenu)
        .method("RateUs", &RatingMenu::RateUs)
        .method("NeverRate", &RatingMenu::NeverRate)
        .method("AfterRating", &RatingMenu::AfterRating);
    // The bridge starts before every other component of its scene: they may call it.
    ClassBuilder<Constant>(r, "Constant")
        .base<Component>()
        .startOrder(-100)
        .staticField("instance", &Constant::instance)
        .field("isTest", &Constant::isTest)
        .field("nStatus", &Constant::nStatus)
        .field("bAdProj", &Constant::bAdProj)
        .field("bReward", &Constant::bReward)
        .field("nPlan", &Constant::nPlan)
        .field("sChannel", &Constant::sChannel)
        .field("nAge", &Constant::nAge)
        .field("rewardEvent", &Constant::rewardEvent)
        .field("customerServiceEmail", &Constant::customerServiceEmail)
        .method("exit", &Constant::exit)
        .method("moreGame", &Constant::moreGame)
        .method("clickYS", &Constant::clickYS)
        .method("clickKF", &Constant::clickKF)
        .method("changeState", &Constant::changeState)
        .method("showTip", &Constant::showTip)
        .method("wuchu", &Constant::wuchu);
    ClassBuilder<RewardNode>(r, "RewardNode")
        .base<Component>()
        .method("RewardSuccess", &RewardNode::RewardSuccess);
    ClassBuilder<ButtonMgr>(r, "ButtonMgr")
        .base<Component>()
        .field("name", &ButtonMgr::name)
        .field("btn", &ButtonMgr::btn)
        .method("exit", &ButtonMgr::exit)
        .method("clickYS", &ButtonMgr::clickYS)
        .method("more", &ButtonMgr::more)
        .method("clickReward", &ButtonMgr::clickReward)
        .method("changeLang", &ButtonMgr::changeLang);
}

void registerLocalization(Registry& r) {
    ClassBuilder<LocalizationManager>(r, "LocalizationManager")
        .base<Component>()
        .staticField("_instance", &LocalizationManager::_instance)
        .field("language", &LocalizationManager::language)
        .method("setLang", &LocalizationManager::setLang)
        .instance([] { return LocalizationManager::_instance.get(); });
    ClassBuilder<LocalizationText>(r, "LocalizationText")
        .base<Component>()
        .field("key", &LocalizationText::key);
    ClassBuilder<LocalizationImage>(r, "LocalizationImage")
        .base<Component>()
        .field("zh", &LocalizationImage::zh)
        .field("en", &LocalizationImage::en)
        .field("key", &LocalizationImage::key);
    ClassBuilder<Lang_Change>(r, "Lang_Change")
        .base<Component>()
        .field("China", &Lang_Change::China)
        .field("English", &Lang_Change::English)
        .method("LangChange", &Lang_Change::LangChange)
        .method("CloseApp", &Lang_Change::CloseApp);
}

void registerMenu(Registry& r) {
    using M = MenuController;
    ClassBuilder<M> b(r, "MenuController");
    b.base<Component>()
        .staticField("instance", &M::instance)
        .staticField("carNumber", &M::carNumber)
        .staticField("openvideoCarNumber", &M::openvideoCarNumber)
        .staticField("modeSec", &M::modeSec)
        .staticField("parkingLevel", &M::parkingLevel)
        .staticField("careerLevel", &M::careerLevel)
        .staticField("lastCarAcikKapali", &M::lastCarAcikKapali);
    b.field("NolockOnceCarBtn", &M::NolockOnceCarBtn)
        .field("isCarLockPanel", &M::isCarLockPanel)
        .field("isaddCoinPanel", &M::isaddCoinPanel)
        .field("islockCareerPanel", &M::islockCareerPanel)
        .field("isGetBigPanel", &M::isGetBigPanel)
        .field("getBigBTN", &M::getBigBTN)
        .field("level", &M::level)
        .field("changeColorPanel", &M::changeColorPanel)
        .field("isNolockColorPanel", &M::isNolockColorPanel)
        .field("originalColor", &M::originalColor)
        .field("unlockedColors", &M::unlockedColors)
        .field("redImage", &M::redImage)
        .field("yellowImage", &M::yellowImage)
        .field("blueImage", &M::blueImage)
        .field("whiteImage", &M::whiteImage)
        .field("blackImage", &M::blackImage)
        .field("isNolockFreeModel", &M::isNolockFreeModel)
        .field("LockFreeModelPanel", &M::LockFreeModelPanel)
        .field("isNolockDriftMode", &M::isNolockDriftMode)
        .field("LockDriftModePanel", &M::LockDriftModePanel)
        .field("OpenvideoParkingList", &M::OpenvideoParkingList)
        .field("islockParkingPanel", &M::islockParkingPanel)
        .field("plevel", &M::plevel)
        .field("OpenvideoCareerList", &M::OpenvideoCareerList)
        .field("noLockCarArr", &M::noLockCarArr)
        .field("cars", &M::cars)
        .field("ustPanel", &M::ustPanel)
        .field("mainMenu", &M::mainMenu)
        .field("garageMenu", &M::garageMenu)
        .field("solOk", &M::solOk)
        .field("sagOk", &M::sagOk)
        .field("backButton", &M::backButton)
        .field("levelSelectMenu", &M::levelSelectMenu)
        .field("loadingMenu", &M::loadingMenu)
        .field("reklamPanel", &M::reklamPanel)
        .field("loadingImage", &M::loadingImage)
        .field("carMaterial", &M::carMaterial)
        .field("colors", &M::colors)
        .field("colorButton", &M::colorButton)
        .field("toplamPara", &M::toplamPara)
        .field("toplamParaText", &M::toplamParaText)
        .field("arabaAcikResim", &M::arabaAcikResim)
        .field("arabaKapaliResim", &M::arabaKapaliResim)
        .field("arabaninFiyatiImage", &M::arabaninFiyatiImage)
        .field("arabaSecResim", &M::arabaSecResim)
        .field("arabaAcikKapaliText", &M::arabaAcikKapaliText)
        .field("arabaninFiyatiText", &M::arabaninFiyatiText)
        .field("carAcikKapali", &M::carAcikKapali)
        .field("arabaFiyatlari", &M::arabaFiyatlari)
        .field("gameSound", &M::gameSound)
        .field("ses", &M::ses)
        .field("parkingAc", &M::parkingAc)
        .field("careerAc", &M::careerAc)
        .field("parkingYildizSayisi", &M::parkingYildizSayisi)
        .field("careerYildizSayisi", &M::careerYildizSayisi)
        .field("parkingLevellar", &M::parkingLevellar)
        .field("careerLevellar", &M::careerLevellar)
        .field("parkingModeMenu", &M::parkingModeMenu)
        .field("carierModeMenu", &M::carierModeMenu)
        .field("storeDetailsUrl", &M::storeDetailsUrl)
        .field("packageId", &M::packageId)
        .field("storeDeveloperUrl", &M::storeDeveloperUrl)
        .field("developerName", &M::developerName);
    b.method("GarageMenu", &M::GarageMenu)
        .method("DriveMenu", &M::DriveMenu)
        .method("BackButton", &M::BackButton)
        .method("QuitGame", &M::QuitGame)
        .method("RateUs", &M::RateUs)
        .method("MoreGames", &M::MoreGames)
        .method("ReklamOyun", &M::ReklamOyun)
        .method("ParkingModeAc", &M::ParkingModeAc)
        .method("CareerModeAc", &M::CareerModeAc)
        .method("ParkingLevellarIleri", &M::ParkingLevellarIleri)
        .method("ParkingLevellarGeri", &M::ParkingLevellarGeri)
        .method("CareerLevellarIleri", &M::CareerLevellarIleri)
        .method("CareerLevellarGeri", &M::CareerLevellarGeri)
        .method("ParkingLock", &M::ParkingLock)
        .method("careerLock", &M::careerLock)
        .method("noLockParking", &M::noLockParking)
        .method("noLockCareer", &M::noLockCareer)
        .method("ParkingGit", &M::ParkingGit)
        .method("KariyerGit", &M::KariyerGit)
        .method("LevelAc", &M::LevelAc)
        .method("SaveOpenvideoParkingList", &M::SaveOpenvideoParkingList)
        .method("SaveOpenvideoCareerList", &M::SaveOpenvideoCareerList)
        .method("LoadUnlockedCars", &M::LoadUnlockedCars)
        .method("SaveUnlockedCars", &M::SaveUnlockedCars)
        .method("CarShow", &M::CarShow)
        .method("ArabaAcikKapali", &M::ArabaAcikKapali)
        .method("SagOk", &M::SagOk)
        .method("SolOk", &M::SolOk)
        .method("noLockCar", &M::noLockCar)
        .method("NolockOnceCar", &M::NolockOnceCar)
        .method("checkOnceCar", &M::checkOnceCar)
        .method("addCoinConfirm", &M::addCoinConfirm)
        .method("addCoinNoConfirm", &M::addCoinNoConfirm)
        .method("addCoinBtn", &M::addCoinBtn)
        .method("GetFreeCoins", &M::GetFreeCoins)
        .method("ShowGetBig", &M::ShowGetBig)
        .method("getBig", &M::getBig)
        .method("checkGetBigBtnHasHave", &M::checkGetBigBtnHasHave)
        .method("loadAllSavedColors", &M::loadAllSavedColors)
        .method("loadCarColor", &M::loadCarColor)
        .method("UpdateUIColor", &M::UpdateUIColor)
        .method("changeColor", &M::changeColor)
        .method("ShowisNolockColorPanel", &M::ShowisNolockColorPanel)
        .method("close", &M::close)
        .method("CarColor", &M::CarColor)
        .method("loadAllSavedColorsGame", &M::loadAllSavedColorsGame)
        .method("checkFreemode", &M::checkFreemode)
        .method("checkDriftMode", &M::checkDriftMode)
        .method("ShowisLockFreeModel", &M::ShowisLockFreeModel)
        .method("ShowisLockDriftMode", &M::ShowisLockDriftMode)
        .method("NolockFreeModel", &M::NolockFreeModel)
        .method("NolockDriftMode", &M::NolockDriftMode);
}

void registerDriving(Registry& r) {
    ClassBuilder<Parking>(r, "Parking")
        .base<Component>()
        .field("noktaSayisi", &Parking::noktaSayisi);
    ClassBuilder<Career>(r, "Career").base<Component>();
    ClassBuilder<Judge_Win>(r, "Judge_Win").base<Component>();
    ClassBuilder<FinishAc>(r, "FinishAc").base<Component>().field("finish", &FinishAc::finish);
    ClassBuilder<FinishMenu>(r, "FinishMenu").base<Component>();
    using G = GameController;
    ClassBuilder<G>(r, "GameController")
        .base<Component>()
        .staticField("instance", &G::instance)
        .staticField("hepsineGirdi", &G::hepsineGirdi)
        .field("openvideoCar", &G::openvideoCar)
        .field("notimeBtn", &G::notimeBtn)
        .field("isNoTime_Career", &G::isNoTime_Career)
        .field("isnotime_parking", &G::isnotime_parking)
        .field("notimePanel", &G::notimePanel)
        .field("CoinX2Panel", &G::CoinX2Panel)
        .field("nextPanel", &G::nextPanel)
        .field("repairPanel", &G::repairPanel)
        .field("coinx2Btn", &G::coinx2Btn)
        .field("isCarLockPanel", &G::isCarLockPanel)
        .field("cars", &G::cars)
        .field("driftCars", &G::driftCars)
        .field("arabaUretmeNoktasi", &G::arabaUretmeNoktasi)
        .field("openvideoCarArr", &G::openvideoCarArr)
        .field("reklamGosterText", &G::reklamGosterText)
        .field("oyunBiter", &G::oyunBiter)
        .field("tilt", &G::tilt)
        .field("button", &G::button)
        .field("steer", &G::steer)
        .field("pauseMenu", &G::pauseMenu)
        .field("direksiyon", &G::direksiyon)
        .field("oynamaSekli", &G::oynamaSekli)
        .field("modeSec", &G::modeSec)
        .field("buttonImage", &G::buttonImage)
        .field("tiltImage", &G::tiltImage)
        .field("steerImage", &G::steerImage)
        .field("musicChechImage", &G::musicChechImage)
        .field("effectChechImage", &G::effectChechImage)
        .field("selectColor", &G::selectColor)
        .field("nonSelectColor", &G::nonSelectColor)
        .field("gameSound", &G::gameSound)
        .field("ses", &G::ses)
        .field("effect", &G::effect)
        .field("abs", &G::abs)
        .field("asr", &G::asr)
        .field("timePara", &G::timePara)
        .field("driftPara", &G::driftPara)
        .field("eklenenDriftPara", &G::eklenenDriftPara)
        .field("asrAcikKapali", &G::asrAcikKapali)
        .field("absAcikKapali", &G::absAcikKapali)
        .field("oyunAcik", &G::oyunAcik)
        .field("careerTime", &G::careerTime)
        .field("careerTimeKalan", &G::careerTimeKalan)
        .field("careerKazanilanPara", &G::careerKazanilanPara)
        .field("parkGirdiTimer", &G::parkGirdiTimer)
        .field("parkKalanTimer", &G::parkKalanTimer)
        .field("parkFinishMenu", &G::parkFinishMenu)
        .field("yildiz", &G::yildiz)
        .field("parkKazanilanPara", &G::parkKazanilanPara)
        .field("parkKalanZaman", &G::parkKalanZaman)
        .field("parkingYildizSayisi", &G::parkingYildizSayisi)
        .field("parkingYesil", &G::parkingYesil)
        .field("careerYildizSayisi", &G::careerYildizSayisi)
        .field("careerMenu", &G::careerMenu)
        .field("levelAc", &G::levelAc)
        .field("trafficAcilis", &G::trafficAcilis)
        .field("eklenecekPara", &G::eklenecekPara)
        .field("carpiMoneyButton", &G::carpiMoneyButton)
        .field("freeMoneyButton", &G::freeMoneyButton)
        .field("driftScoreText", &G::driftScoreText)
        .field("ucIkiBirGo", &G::ucIkiBirGo)
        .field("geriSayim", &G::geriSayim)
        .field("gameOverMenu", &G::gameOverMenu)
        .field("yolGosterici", &G::yolGosterici)
        .field("careerHedef", &G::careerHedef)
        .field("driftcar", &G::driftcar)
        .method("showNotimePanel", &G::showNotimePanel)
        .method("notime", &G::notime)
        .method("EnableNoTime", &G::EnableNoTime)
        .method("SesAyari", &G::SesAyari)
        .method("EffectAyari", &G::EffectAyari)
        .method("AbsAyariDegis", &G::AbsAyariDegis)
        .method("AsrAyariDegis", &G::AsrAyariDegis)
        .method("SesAc", &G::SesAc)
        .method("EffectAc", &G::EffectAc)
        .method("AbsAc", &G::AbsAc)
        .method("AsrAc", &G::AsrAc)
        .method("OynamaSekliSec", &G::OynamaSekliSec)
        .method("OynamaSekli", &G::OynamaSekli)
        .method("KameraDegis", &G::KameraDegis)
        .method("PauseMenu", &G::PauseMenu)
        .method("ResumeMenu", &G::ResumeMenu)
        .method("RestartMenu", &G::RestartMenu)
        .method("MainMenu", &G::MainMenu)
        .method("showRepairPanel", &G::showRepairPanel)
        .method("RepairNowButon", &G::RepairNowButon)
        .method("GameOver", &G::GameOver)
        .method("showNextPanel", &G::showNextPanel)
        .method("ParkingNext", &G::ParkingNext)
        .method("CareerBitis", &G::CareerBitis)
        .method("CareerNext", &G::CareerNext)
        .method("careerNext", &G::careerNext)
        .method("CarpiMoney", &G::CarpiMoney)
        .method("showCoinX2Panel", &G::showCoinX2Panel)
        .method("doubleCoins", &G::doubleCoins)
        .method("HediyePara", &G::HediyePara)
        .method("shareGame", &G::shareGame);
}

}  // namespace

void registerGameClasses(Registry& registry) {
    registerServices(registry);
    registerLocalization(registry);
    registerCore(registry);
    registerMenu(registry);
    registerDriving(registry);
    registerBehaviourClasses(registry);
}

void installGameHooks(Engine& engine) {
    engine.setStartupHook(&Health::Initialize);
}

}  // namespace curbside
