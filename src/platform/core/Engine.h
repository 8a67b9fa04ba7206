#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Random.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Gui.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Value.h"
#include "platform/host/HostApplication.h"
#include "platform/input/Input.h"

namespace curbside {

class AdsService;
class AudioWorld;
class Component;
class Content;
class GameObject;
class HostScreen;
class Log;
class ObscuredPreferenceStore;
class PhysicsWorld;
class PlainPreferenceStore;
class Registry;
class RenderWorld;
class SettingsHost;
class Template;
struct ClassInfo;
struct SceneBuild;

/// The engine: owns the objects of the loaded scenes, runs the frame loop and the lifecycle,
/// and hands the platform services to components. Scenes (SceneManager) and routines and
/// delayed calls (Scheduler) have classes of their own; the engine answers for them.
///
/// One frame, `tick(dt)`:
///   0. the mouse's and fingers' events since the last frame go to the pointer handler, in
///      order, before the clocks advance: what a click does happens as it did between frames
///      (the last frame's clocks and count, a destroy at once, a wait counting this frame);
///   1. clocks advance (scaled time = dt * time scale), input takes the keys of this frame;
///   2. a scene whose load finished replaces the current one; its objects wake (awake and
///      onEnable, all before any start); the start-up hook runs after the very first scene;
///   3. start for every component not yet started;
///   4. messages from the host are delivered;
///   5. fixed steps of 0.02 s of game time, as many as fit (none at time scale 0): fixedUpdate,
///      then the physics step, which delivers its reactions;
///   6. update; 7. routines that are due; 8. delayed calls that are due; 9. lateUpdate;
///   10. onGUI; 11. asynchronous loads advance; the host stand-in's clock advances;
///   12. objects destroyed during the frame go (onDisable, onDestroy).
///
/// A frame in which the host's screen holds the game (a full-screen rewarded video or advert)
/// stands still instead (see `suspended`): after step 0 only real time and the frame count
/// advance, the keys of the frame are dropped and the host's clock runs (step 11); nothing of
/// the game runs, so it resumes exactly as it stood when the screen goes.
class Engine : public HostMessageSink {
  public:
    static constexpr float kFixedStep = 0.02f;  ///< seconds of game time per physics step
    /// The time scale is kept within 0 (paused) and this: a game running 100 times too fast.
    static constexpr float kMaxTimeScale = 100;
    /// Seconds of game time the fixed steps of one frame may simulate (500 steps). A longer
    /// frame (a stalled machine, a script's long frame at a high time scale) simulates this
    /// much and drops the rest, saying so once per run, instead of falling ever further behind.
    static constexpr double kMaxFixedTimePerFrame = 10;
    static constexpr int kAsyncLoadFrames = SceneManager::kAsyncLoadFrames;

    Engine(Registry& registry, Content& content, Log& log, std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Registry& registry() const { return registry_; }
    Content& content() const { return content_; }
    Log& log() const { return log_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Gui& gui() { return gui_; }
    const Gui& gui() const { return gui_; }

    // Platform services, chosen where the app is assembled. Any may be absent (null).
    void setHost(HostApplication* host) { host_ = host; }
    /// Null when no host application is attached.
    HostApplication* host() const { return host_; }
    void setAds(AdsService* ads) { ads_ = ads; }
    AdsService* ads() const { return ads_; }
    void setPreferences(PlainPreferenceStore* plain, ObscuredPreferenceStore* obscured) {
        plain_ = plain;
        obscured_ = obscured;
    }
    PlainPreferenceStore* plainPrefs() const { return plain_; }
    ObscuredPreferenceStore* obscuredPrefs() const { return obscured_; }
    void setPhysics(PhysicsWorld* physics) { physics_ = physics; }
    PhysicsWorld* physics() const { return physics_; }
    /// What draws the frames (the window's renderer); null headless.
    void setRenderWorld(RenderWorld* world) { renderWorld_ = world; }
    RenderWorld* renderWorld() const { return renderWorld_; }
    /// What takes the mouse's and fingers' events queued in the input (the window's pointer
    /// router, a headless replay's), first thing in each frame; null: they are dropped.
    void setPointerHandler(PointerHandler* handler) { pointerHandler_ = handler; }
    /// What the host shows over the game (the window's host screens, a script's `host
    /// screens`); null: nothing shown (headless). While it holds the game, frames stand still.
    void setHostScreen(const HostScreen* screen) { hostScreen_ = screen; }
    /// The frame being run (or the last one run) stood still behind a host screen that holds
    /// the game: no game time, no fixed steps, no passes. The time scale is the game's own and
    /// is left as it was. Asked after the frame's pointer events, as between frames: a click
    /// on the screen's × lets that frame run, a tap that asks for a video holds it.
    bool suspended() const { return suspended_; }
    /// What mixes the sound (the app's OpenAL mixer); null in bare engines.
    void setAudioWorld(AudioWorld* world) { audioWorld_ = world; }
    AudioWorld* audioWorld() const { return audioWorld_; }
    /// What keeps the player's desktop settings (the app's); null when none is kept.
    void setSettingsHost(SettingsHost* host) { settingsHost_ = host; }
    SettingsHost* settingsHost() const { return settingsHost_; }

    // Screen, in pixels: the reference canvas unless the window says otherwise.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // Time.
    float timeScale() const { return timeScale_; }
    /// Kept within 0 and kMaxTimeScale (a value that is not a number counts as 0).
    void setTimeScale(float scale) {
        timeScale_ = !(scale >= 0) ? 0 : scale > kMaxTimeScale ? kMaxTimeScale : scale;
    }
    /// Scaled seconds of the current frame.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since the app started.
    double time() const { return time_; }
    /// Real seconds since the app started.
    double realtime() const { return realtime_; }
    /// How far game time has run past the last fixed step, as a share of a step (0 to 1):
    /// what a renderer blends physics bodies by, between their last two steps' poses.
    float fixedStepFraction() const { return static_cast<float>(fixedAccumulator_ / kFixedStep); }
    /// Frames run so far; the frame being run counts.
    std::uint64_t frameCount() const { return frameCount_; }

    /// Runs one frame that lasted `realDeltaTime` seconds of real time.
    void tick(double realDeltaTime);
    /// Inside tick (as opposed to the gap between frames, where scripts act; the pointer's
    /// events, routed first thing in tick, still find it false: clicks act as between frames).
    bool inFrame() const { return inFrame_; }

    // Scenes.
    const std::vector<std::string>& buildList() const { return scenes_.buildList(); }
    /// Loads a scene of the build list; it replaces the current scene at the beginning of the
    /// next frame. Returns false (and logs why) when the scene is unknown or its file is bad.
    bool loadScene(std::string_view name) { return scenes_.load(name); }
    /// Why the scene of that build index would be refused ("" when it builds); loads nothing.
    std::string checkScene(int buildIndex) { return scenes_.check(buildIndex); }
    bool loadScene(int buildIndex) { return scenes_.load(buildIndex); }
    /// Loads a scene over a few frames; see AsyncOperation. A refused load reports done at
    /// once with succeeded() false.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name) {
        return scenes_.loadAsync(name);
    }
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex) {
        return scenes_.loadAsync(buildIndex);
    }
    const std::string& activeSceneName() const { return scenes_.activeName(); }
    int activeSceneBuildIndex() const { return scenes_.activeBuildIndex(); }
    /// The active scene has run its start pass.
    bool activeSceneStarted() const { return scenes_.activeStarted(); }
    /// Runs once, right after the first scene has loaded and woken, before its start pass.
    void setStartupHook(std::function<void(Engine&)> hook) {
        scenes_.setStartupHook(std::move(hook));
    }
    /// Keeps a root object (and its children) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object) { scenes_.dontDestroyOnLoad(object); }

    // Objects.
    /// A new empty active object in the active scene (child of `parent` if given).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Creates the template's objects and wakes them at once. Returns the root, or null (with
    /// an error logged) when the template cannot be built.
    GameObject* instantiate(const Template& tmpl, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame (at once between frames).
    void destroy(GameObject& object);
    void destroy(Component& component);

    /// First active object with that exact name / tag, in creation order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    /// The same, active or not (scripts, tools).
    GameObject* findAnyByName(std::string_view name) const;
    GameObject* findAnyByTag(std::string_view tag) const;
    /// First component of class `cls` (or a subclass) in the loaded scenes.
    Component* findComponent(const ClassInfo& cls, bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    /// Every object of the loaded scenes (active scene and persistent ones), creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Messages, routines, delayed calls.
    /// The host sends `method` to the active object named `objectName`; it is delivered at the
    /// beginning of the next frame (before the fixed steps).
    void postMessage(std::string objectName, std::string method, Value arg = {});
    void postHostMessage(std::string objectName, std::string method) override {
        postMessage(std::move(objectName), std::move(method));
    }
    void quitFromHost() override { quit(); }
    RoutineId startRoutine(Component& owner, Routine routine) {
        return scheduler_.startRoutine(owner, std::move(routine));
    }
    void stopRoutine(RoutineId id) { scheduler_.stopRoutine(id); }
    void stopAllRoutines(const Component& owner) { scheduler_.stopAllRoutines(owner); }
    std::size_t routineCount() const { return scheduler_.routineCount(); }
    void invoke(Component& owner, std::string_view method, float seconds) {
        scheduler_.invoke(owner, method, seconds);
    }
    bool isInvoking(const Component& owner, std::string_view method) const {
        return scheduler_.isInvoking(owner, method);
    }
    void cancelInvoke(const Component& owner) { scheduler_.cancelInvoke(owner); }

    // App-level requests, recorded and logged.
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void openURL(std::string url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    /// Where a link goes besides the record: the window's host screen names it, and a player's
    /// session opens it in the browser. Set by the app; none headless.
    void setLinkHook(std::function<void(const std::string& url)> hook) {
        linkHook_ = std::move(hook);
    }
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v; }

    /// Ends the app: every object is disabled and destroyed (onDisable, onDestroy).
    void shutdown();

    // Used by GameObject and Component.
    void objectActivationChanged(GameObject& object);
    void componentAttached(GameObject& object, Component& component);
    void componentEnabledChanged(Component& component);

  private:
    // What the scenes and the scheduler need of the object store.
    friend class SceneManager;
    friend class Scheduler;

    /// Fixed steps and time waits count as reached to within a nanosecond, so that 180 frames
    /// of 1/60 s make 3 s despite rounding.
    static constexpr double kTimeEpsilon = 1e-9;

    struct Message {
        std::string object, method;
        Value arg;
    };
    struct Pose {
        Vec3 position;
        Quat rotation;
    };

    /// Both instantiate calls: the pose (if any) is the root's world pose.
    GameObject* instantiateAt(const Template& tmpl, const Pose* pose, GameObject* parent);
    /// Hands the built objects to the store as part of scene `sceneHandle` and wakes them;
    /// every object of the build counts as active before the first wake-up runs, so a wake-up
    /// that looks for an object by name or tag finds it even if it has not woken yet.
    void attachBuild(SceneBuild& build, int sceneHandle);
    /// Puts the object and everything below it in scene `sceneHandle`.
    static void moveToScene(GameObject& root, int sceneHandle);
    static void markActive(GameObject& object, bool parentActive);
    static void wakeComponents(GameObject& object);
    /// Wakes the object's own components in turn while the object stays active.
    static void wakeOwnComponents(GameObject& object);
    /// Wakes `c` if it has not woken, and tells it it is enabled if it is and has not heard.
    static void wakeComponent(GameObject& object, Component& c);
    /// Tells `c` it is disabled if it last heard it was enabled.
    static void disableComponent(Component& c);
    void setActiveState(GameObject& object, bool parentActive);
    /// The rest of a frame while the host's screen holds the game.
    void standStill(double realDeltaTime);
    void runStartPass();
    /// One per-frame (or per-fixed-step) walk over the running components.
    void runPass(void (Component::*step)());
    void deliverMessages();
    void flushDestroyed();
    /// Marks every tree as going before the first handler runs (so that no handler finds any
    /// of them), then disables and destroys one tree after the other.
    void destroyTrees(const std::vector<GameObject*>& roots);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    /// onDestroy (if it woke), then the component reads as destroyed; a LastRef that
    /// publishes it claims it.
    static void retire(Component& c);
    /// Hands the claimed components of a destroyed object to their LastRefs; they leave the
    /// object and the component list, so that freeing the object does not free them.
    void handOverKept(GameObject& o);
    static void markDestroyPending(GameObject& object);
    /// Lets go of the objects and components destroyed so far.
    void sweepDestroyed();
    /// Destroy was called on the component itself, or its object's destruction has begun (an
    /// object destroyed inside a frame gets there at the frame's end).
    static bool isGoing(const Component& c);
    /// Enabled, on an object active in the hierarchy, and not going: what the passes run.
    static bool isRunning(const Component& c);

    /// The one search walk over `list` (objects_ or components_), in creation order: skips
    /// what belongs to an object that is going, and to an inactive one unless
    /// `includeInactive`; returns the first `T` that `match` accepts, or null.
    template <class T, class List, class Match>
    static T* search(const List& list, bool includeInactive, Match match);
    static const GameObject& holder(const GameObject& o) { return o; }
    static const GameObject& holder(const Component& c);

    Registry& registry_;
    Content& content_;
    Log& log_;
    Random random_;
    Input input_;
    Gui gui_;
    HostApplication* host_ = nullptr;
    AdsService* ads_ = nullptr;
    PlainPreferenceStore* plain_ = nullptr;
    ObscuredPreferenceStore* obscured_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    RenderWorld* renderWorld_ = nullptr;
    AudioWorld* audioWorld_ = nullptr;
    SettingsHost* settingsHost_ = nullptr;
    PointerHandler* pointerHandler_ = nullptr;
    const HostScreen* hostScreen_ = nullptr;

    float timeScale_ = 1;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    int screenWidth_ = 1280, screenHeight_ = 720;
    double time_ = 0;
    double realtime_ = 0;
    double fixedAccumulator_ = 0;
    bool fixedStepsDropped_ = false;  ///< a frame has dropped fixed steps (said once per run)
    std::uint64_t frameCount_ = 0;
    bool inFrame_ = false;
    bool suspended_ = false;
    /// Wake-up walks under way: destruction asked for between frames waits until they end.
    int wakeDepth_ = 0;
    struct WakeGuard;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  ///< attached components, creation order
    std::vector<Component*> destroyedComponents_;
    std::vector<Component*> startQueue_;  ///< reused by the start pass
    std::vector<GameObject*> destroyQueue_;
    std::vector<Message> messages_;

    SceneManager scenes_;
    Scheduler scheduler_;

    bool quitRequested_ = false;
    std::vector<std::string> openedURLs_;
    std::function<void(const std::string&)> linkHook_;
    float listenerVolume_ = 1;
};

}  // namespace curbside

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace curbside {

inline const GameObject& Engine::holder(const Component& c) {
    return *c.gameObject_;
}

inline bool Engine::isGoing(const Component& c) {
    return c.destroying_;
}

inline bool Engine::isRunning(const Component& c) {
    return c.enabled_ && c.gameObject_->activeInHierarchy_ && !c.destroying_;
}

template <class T, class List, class Match>
T* Engine::search(const List& list, bool includeInactive, Match match) {
    for (const auto& entry : list) {
        T& item = *entry;
        const GameObject& o = holder(item);
        if (o.destroyPending_ || (!includeInactive && !o.activeInHierarchy_)) continue;
        if (match(item)) return &item;
    }
    return nullptr;
}

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    search<Component>(components_, includeInactive,
                      [&](Component& c) { return (found = dynamic_cast<T*>(&c)) != nullptr; });
    return found;
}

}  // namespace curbside
