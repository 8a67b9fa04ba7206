#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/openal/OpenAlAudio.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/host/RecordingAdsService.h"
#include "platform/host/ScriptedHost.h"

namespace curbside {

class BulletPhysicsWorld;
class DesktopSettings;
class RenderWorld;
class SqlitePreferences;

/// What the app is started with (command line and settings).
struct AppOptions {
    std::filesystem::path contentDir;  ///< the content folder (scenes, templates, texts)
    std::filesystem::path dataDir;     ///< saved progress (both preference stores)
    std::uint64_t seed = 1;            ///< the engine's random generator
    bool hostPresent = true;           ///< a host application is attached
    /// The channel the host answers; empty: the stand-in's default (scripts set their own).
    std::string channel;
    std::string obscuringKey;  ///< key of the obscured store; empty: obscuringKeySetting()
    RenderWorld* renderWorld = nullptr;  ///< the window's renderer; none headless
    /// Where the host's and the ads' screens and the opened links are seen (the window's
    /// overlay); none headless, where they are only logged and recorded.
    HostScreen* hostScreen = nullptr;
    /// What the mouse's and fingers' events reach at the start of each frame (the window's
    /// PointerRouter, a headless replay's HeadlessPointer); none: they are dropped.
    PointerHandler* pointer = nullptr;
    /// Where the sound goes: scripts, tests and headless runs mix it without a device.
    OpenAlAudio::Output sound = OpenAlAudio::Output::Loopback;
    /// The player's desktop settings (the settings screen's): the engine carries them, the
    /// mixer takes their volumes; none: the screen has nothing to show. Not owned.
    DesktopSettings* settings = nullptr;
};

/// Assembles the game: the one place that picks the concrete platform pieces (the SQLite
/// preference stores, Bullet physics, OpenAL sound, the host and ads stand-ins) and registers
/// every class. An
/// Application can be started and stopped several times (a relaunch); class metadata and the host's
/// settings survive, static game values start afresh.
class Application {
  public:
    Application(AppOptions options, Log& log);
    ~Application();

    /// Starts the app and runs its first frame, in which the first scene of the build list
    /// loads and starts. Returns false when there is nothing to start.
    bool start(double firstFrameTime);
    /// Ends the app normally, as a player closing it: scenes go, stores are flushed and closed.
    void stop();
    bool running() const { return engine_ != nullptr; }
    /// One frame that lasted `realDeltaTime` seconds: the engine's, then the sound's.
    void tick(double realDeltaTime);

    Engine& engine() { return *engine_; }
    Registry& registry() { return registry_; }
    Content& content() { return *content_; }
    ScriptedHost& host() { return host_; }
    RecordingAdsService& ads() { return ads_; }
    SqlitePreferences* preferences() { return prefs_.get(); }
    /// The mixer of the running app; null when OpenAL could not start at all.
    OpenAlAudio* audio() { return audio_.get(); }
    AppOptions& options() { return options_; }

  private:
    /// A tip of the app's own for the player (about the saves), through the host as the game's
    /// tips go, or straight onto the host's screen without a host.
    void tellPlayer(std::string_view text);

    AppOptions options_;
    Log& log_;
    Registry registry_;
    std::unique_ptr<Content> content_;
    ScriptedHost host_;
    RecordingAdsService ads_;
    std::unique_ptr<SqlitePreferences> prefs_;
    std::unique_ptr<BulletPhysicsWorld> physics_;  ///< outlives the engine
    std::unique_ptr<OpenAlAudio> audio_;           ///< outlives the engine
    std::unique_ptr<Engine> engine_;
    /// Real seconds since the player was last told that progress could not be saved; none
    /// while it is saved.
    std::optional<double> sinceSaveTip_;
};

/// The obscured store's key: the CURBSIDE_OBSCURING_KEY environment setting, else the
/// built-in default. Saves written under one key read as missing under another.
std::string obscuringKeySetting();

}  // namespace curbside
