#include "app/Application.h"

#include <algorithm>
#include <cstdlib>

#include "app/DesktopSettings.h"
#include "app/GameClasses.h"
#include "core/SceneNames.h"
#include "platform/PlatformClasses.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/storage/SqlitePreferences.h"

namespace curbside {

namespace {

// What the player is told when progress cannot be saved, and when it is again. Sent in Chinese
// as the game's own tips are; the text table (tools/lang_table.py, "tip.save*") words them in the
// player's language on the desktop.
constexpr std::string_view kNotSavedNow = "进度暂时无法保存，游戏会继续尝试";
constexpr std::string_view kSavedAgain = "进度已保存";
constexpr std::string_view kNotSavedThisSession = "本次游戏的进度无法保存";
// While saving stays refused, the player's later saves are told of again, at most this often
// (real seconds): a purchase long after the first tip still gets one, a run of writes only one.
constexpr double kSaveTipSeconds = 10.0;

}  // namespace

std::string obscuringKeySetting() {
    if (const char* key = std::getenv("CURBSIDE_OBSCURING_KEY"); key && *key) return key;
    return std::string(SqlitePreferences::kDefaultObscuringKey);
}

Application::Application(AppOptions options, Log& log)
    : options_(std::move(options)), log_(log), host_(&log), ads_(&log) {
    registerPlatformClasses(registry_);
    registerGameClasses(registry_);
    if (!options_.channel.empty()) host_.settings().channel = options_.channel;
}

Application::~Application() {
    stop();
}

bool Application::start(double firstFrameTime) {
    stop();
    registry_.resetStatics();
    sinceSaveTip_.reset();
    std::string key = options_.obscuringKey.empty() ? obscuringKeySetting() : options_.obscuringKey;
    prefs_ = std::make_unique<SqlitePreferences>(options_.dataDir, log_, key);
    // A save the file refuses (another program holds it locked, the disk is full) is kept and
    // tried again; the player sees that it waits, and when it is through.
    prefs_->setSavedListener([this](bool saved) {
        if (saved) {
            tellPlayer(kSavedAgain);
            sinceSaveTip_.reset();
        } else if (!sinceSaveTip_ || *sinceSaveTip_ >= kSaveTipSeconds) {
            tellPlayer(kNotSavedNow);
            sinceSaveTip_ = 0;
        }
    });
    // A fresh content cache per start: materials painted during a run are not kept.
    content_ = std::make_unique<Content>(options_.contentDir, log_);
    engine_ = std::make_unique<Engine>(registry_, *content_, log_, options_.seed);
    engine_->setPreferences(&prefs_->plain(), &prefs_->obscured());
    physics_ = std::make_unique<BulletPhysicsWorld>();
    engine_->setPhysics(physics_.get());
    engine_->setAds(&ads_);
    engine_->setRenderWorld(options_.renderWorld);
    engine_->setPointerHandler(options_.pointer);
    if (HostScreen* screen = options_.hostScreen) {
        screen->clear();
        host_.setScreen(screen);
        ads_.setScreen(screen);
        engine_->setHostScreen(screen);
        engine_->setLinkHook([screen](const std::string& url) { screen->showLink(url); });
    }
    audio_ = OpenAlAudio::open(options_.sound, log_);
    engine_->setAudioWorld(audio_.get());
    if (DesktopSettings* settings = options_.settings) {
        engine_->setSettingsHost(settings);
        settings->attachApp(this);
    }
    if (options_.hostPresent) {
        engine_->setHost(&host_);
        host_.attach(engine_.get());
    }
    installGameHooks(*engine_);
    if (engine_->buildList().empty()) {
        log_.error("nothing to start: the build list of " + content_->displayPath("build.json") +
                   " is empty");
        return false;
    }
    // Every scene the game may go to is checked now, so a missing or broken file is reported
    // at start-up, one line each, and not first when a player reaches it. The first scene is
    // checked by its load just below.
    for (int i = 1; i < static_cast<int>(engine_->buildList().size()); ++i)
        if (std::string err = engine_->checkScene(i); !err.empty())
            log_.error("build list: scene " + engine_->buildList()[std::size_t(i)] + ": " + err);
    // So is a scene the code loads by name that the list lacks: the game would stop on its
    // way there (on the Loading screen, without MainMenu).
    const auto& listed = engine_->buildList();
    for (const char* name : SceneNames::kLoadedByName)
        if (std::find(listed.begin(), listed.end(), name) == listed.end())
            log_.error(std::string("build list: no scene ") + name +
                       ", which the game loads by name");
    if (!engine_->loadScene(0)) return false;
    tick(firstFrameTime);
    // After the first scene, which chooses the language the tip is worded in.
    if (!prefs_->persistent()) tellPlayer(kNotSavedThisSession);
    return true;
}

void Application::tellPlayer(std::string_view text) {
    const HostArgument argument{std::string(text)};
    if (options_.hostPresent) {
        host_.call("showTip", std::span<const HostArgument>(&argument, 1));
    } else if (HostScreen* screen = options_.hostScreen) {
        screen->showTip(text);
    }
}

void Application::tick(double realDeltaTime) {
    engine_->tick(realDeltaTime);
    prefs_->keepSaving(realDeltaTime);
    if (sinceSaveTip_) *sinceSaveTip_ += realDeltaTime;
    if (audio_) audio_->update(*engine_, realDeltaTime);
}

void Application::stop() {
    if (!engine_) return;
    engine_->shutdown();
    host_.attach(nullptr);
    // What the last run showed goes with it, and nothing shown calls back into it.
    if (HostScreen* screen = options_.hostScreen) screen->clear();
    host_.setScreen(nullptr);
    ads_.setScreen(nullptr);
    engine_->setPhysics(nullptr);
    engine_->setAudioWorld(nullptr);
    engine_->setSettingsHost(nullptr);
    if (DesktopSettings* settings = options_.settings) settings->attachApp(nullptr);
    engine_.reset();
    physics_.reset();
    audio_.reset();
    if (prefs_) prefs_->plain().flush();
    prefs_.reset();
}

}  // namespace curbside
