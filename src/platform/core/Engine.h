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
#include "platform/core/Value.h"
#include "platform/host/HostApplication.h"
#include "platform/input/Input.h"

namespace curbside {

class AdsService;
class Component;
class Content;
class GameObject;
class Log;
class ObscuredPreferenceStore;
class PhysicsWorld;
class PlainPreferenceStore;
class Registry;
class Template;
struct ClassInfo;
struct SceneBuild;

/// The engine: owns the objects of the loaded scenes, runs the frame loop and the lifecycle,
/// loads scenes, and hands the platform services to components.
///
/// One frame, `tick(dt)`:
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
class Engine : public HostMessageSink {
  public:
    static constexpr float kFixedStep = 0.02f;  ///< seconds of game time per physics step
    static constexpr int kAsyncLoadFrames = 3;  ///< frames an asynchronous load takes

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

    // Screen, in pixels: the reference canvas unless the window says otherwise.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // Time.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// Scaled seconds of the current frame.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since the app started.
    double time() const { return time_; }
    /// Real seconds since the app started.
    double realtime() const { return realtime_; }
    /// Frames run so far; the frame being run counts.
    std::uint64_t frameCount() const { return frameCount_; }

    /// Runs one frame that lasted `realDeltaTime` seconds of real time.
    void tick(double realDeltaTime);
    /// Inside tick (as opposed to the gap between frames, where scripts and clicks act).
    bool inFrame() const { return inFrame_; }

    // Scenes.
    const std::vector<std::string>& buildList() const;
    /// Loads a scene of the build list; it replaces the current scene at the beginning of the
    /// next frame. Returns false (and logs why) when the scene is unknown or its file is bad.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    /// Loads a scene over a few frames; see AsyncOperation. A refused load reports done at
    /// once with succeeded() false.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_.name; }
    int activeSceneBuildIndex() const { return activeScene_.buildIndex; }
    /// The active scene has run its start pass.
    bool activeSceneStarted() const { return activeScene_.started; }
    /// Runs once, right after the first scene has loaded and woken, before its start pass.
    void setStartupHook(std::function<void(Engine&)> hook) { startupHook_ = std::move(hook); }
    /// Keeps a root object (and its children) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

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
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines(const Component& owner);
    std::size_t routineCount() const;
    void invoke(Component& owner, std::string_view method, float seconds);
    bool isInvoking(const Component& owner, std::string_view method) const;
    void cancelInvoke(const Component& owner);

    // App-level requests, recorded and logged.
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void openURL(std::string url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v; }

    /// Ends the app: every object is disabled and destroyed (onDisable, onDestroy).
    void shutdown();

    // Used by GameObject and Component.
    void objectActivationChanged(GameObject& object);
    void componentAttached(GameObject& object, Component& component);
    void componentEnabledChanged(Component& component);

  private:
    struct SceneState {
        std::string name;
        int buildIndex = -1;
        int handle = -1;
        bool started = false;
    };
    struct PendingLoad;
    struct RoutineEntry;
    struct InvokeEntry;
    struct Message {
        std::string object, method;
        Value arg;
    };

    int resolveBuildIndex(std::string_view name) const;
    std::unique_ptr<PendingLoad> prepareLoad(int buildIndex);
    void applyPendingLoad();
    void attachBuild(SceneBuild& build, int sceneHandle, GameObject* parent);
    void wake(GameObject& object);
    void markActive(GameObject& object, bool parentActive);
    void wakeComponents(GameObject& object);
    /// Wakes `c` if it has not woken, and tells it it is enabled if it is and has not heard.
    void wakeComponent(GameObject& object, Component& c);
    void setActiveState(GameObject& object, bool parentActive);
    void runStartPass();
    /// One per-frame (or per-fixed-step) walk over the running components.
    void runPass(void (Component::*step)());
    void runRoutines();
    void runInvokes();
    void advanceLoads();
    void deliverMessages();
    void flushDestroyed();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void markDestroyPending(GameObject& object);
    bool resumeRoutine(RoutineEntry& entry);
    bool waitIsOver(RoutineEntry& entry);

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

    float timeScale_ = 1;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    int screenWidth_ = 1280, screenHeight_ = 720;
    double time_ = 0;
    double realtime_ = 0;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  ///< attached components, creation order
    std::vector<Component*> destroyedComponents_;
    std::vector<Component*> startQueue_;  ///< reused by the start pass
    std::vector<GameObject*> destroyQueue_;
    bool destroyQueued_ = false;

    SceneState activeScene_;
    int nextSceneHandle_ = 1;
    bool firstSceneLoaded_ = false;
    std::function<void(Engine&)> startupHook_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    std::vector<std::unique_ptr<PendingLoad>> asyncBuilds_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<Message> messages_;

    bool quitRequested_ = false;
    std::vector<std::string> openedURLs_;
    float listenerVolume_ = 1;
};

}  // namespace curbside

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace curbside {
template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (auto* c : components_) {
        if (c->gameObject().destroyPending()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}
}  // namespace curbside
