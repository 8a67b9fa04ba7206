#pragma once
// The game assembled outside the app for benchmarks: every class registered, the saved stores
// in a fresh data folder, the shipped content, Bullet physics, the ads stand-in and the host
// bridge in test mode on a persistent "RewardNode", as the start-up scene has it.

#include <memory>
#include <string>

#include "BenchTempDir.h"
#include "app/GameClasses.h"
#include "platform/PlatformClasses.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/host/RecordingAdsService.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/storage/SqlitePreferences.h"
#include "services/Constant.h"

namespace curbside::bench {

class BenchGame {
  public:
    static constexpr double kFrame = 1.0 / 60;

    /// `renderer`, when given, is attached before the first frame, as the app does; it must
    /// outlive this game (its meshes report to it while the engine shuts them down).
    explicit BenchGame(RenderWorld* renderer = nullptr) {
        log_.setEcho(false);
        registerPlatformClasses(registry_);
        registerGameClasses(registry_);
        prefs_ = std::make_unique<SqlitePreferences>(
            dir_.dir(), log_, std::string(SqlitePreferences::kDefaultObscuringKey));
        content_ = std::make_unique<Content>(CURBSIDE_CONTENT_DIR, log_);
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine_->setPreferences(&prefs_->plain(), &prefs_->obscured());
        engine_->setPhysics(&world_);
        engine_->setAds(&ads_);
        if (renderer) engine_->setRenderWorld(renderer);
        GameObject& bridge = engine_->createObject("RewardNode");
        engine_->dontDestroyOnLoad(bridge);
        bridge.addComponent<Constant>().isTest = true;
        engine_->tick(kFrame);
    }
    ~BenchGame() {
        engine_->shutdown();
        engine_->setPhysics(nullptr);
        engine_.reset();
        prefs_->plain().flush();
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    Engine& engine() { return *engine_; }
    BulletPhysicsWorld& world() { return world_; }
    Log& log() { return log_; }

  private:
    TempDir dir_;
    Log log_;
    Registry registry_;
    std::unique_ptr<SqlitePreferences> prefs_;
    std::unique_ptr<Content> content_;
    RecordingAdsService ads_;
    BulletPhysicsWorld world_;  // outlives the engine
    std::unique_ptr<Engine> engine_;
};

}  // namespace curbside::bench
