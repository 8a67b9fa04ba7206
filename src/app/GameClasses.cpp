#include "app/GameClasses.h"

#include "core/AcilisLoading.h"
#include "core/Dondestory.h"
#include "core/Health.h"
#include "driving/GameController.h"
#include "localization/LocalizationManager.h"
#include "menu/MenuController.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "services/ButtonMgr.h"
#include "services/Constant.h"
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
}

void registerMenu(Registry& r) {
    ClassBuilder<MenuController>(r, "MenuController")
        .base<Component>()
        .staticField("instance", &MenuController::instance)
        .staticField("carNumber", &MenuController::carNumber)
        .staticField("openvideoCarNumber", &MenuController::openvideoCarNumber)
        .staticField("modeSec", &MenuController::modeSec)
        .staticField("parkingLevel", &MenuController::parkingLevel)
        .staticField("careerLevel", &MenuController::careerLevel)
        .field("carAcikKapali", &MenuController::carAcikKapali)
        .field("noLockCarArr", &MenuController::noLockCarArr)
        .method("LoadUnlockedCars", &MenuController::LoadUnlockedCars);
}

void registerDriving(Registry& r) {
    ClassBuilder<GameController>(r, "GameController")
        .base<Component>()
        .staticField("instance", &GameController::instance)
        .staticField("hepsineGirdi", &GameController::hepsineGirdi)
        .field("notimeBtn", &GameController::notimeBtn)
        .field("isNoTime_Career", &GameController::isNoTime_Career)
        .field("isnotime_parking", &GameController::isnotime_parking)
        .field("reklamGosterText", &GameController::reklamGosterText);
}

}  // namespace

void registerGameClasses(Registry& registry) {
    registerServices(registry);
    registerLocalization(registry);
    registerCore(registry);
    registerMenu(registry);
    registerDriving(registry);
}

void installGameHooks(Engine& engine) {
    engine.setStartupHook(&Health::Initialize);
}

}  // namespace curbside
