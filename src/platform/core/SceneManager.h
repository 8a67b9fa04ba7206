#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"

namespace curbside {

class Engine;
class GameObject;

/// The scenes of the running app: the build list, loads (read at once, or handed out over a
/// few frames), the load waiting to replace the current scene and the swap itself, the
/// objects kept across loads, and the start-up hook that follows the very first scene.
///
/// A load reads and checks the scene file when it is asked for; the scene only goes in at the
/// beginning of a later frame (`swapIfLoaded`), so nothing of the old scene goes away while a
/// frame is under way. The newest request wins over loads still in flight.
class SceneManager {
  public:
    static constexpr int kAsyncLoadFrames = 3;  ///< frames an asynchronous load takes

    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    const std::vector<std::string>& buildList() const;
    /// Reads and builds the scene of that build index as a load would, without loading it or
    /// logging; returns why it would be refused ("" when it builds).
    std::string check(int buildIndex);
    /// False (logged) when the scene is not in the build list or its file is refused.
    bool load(std::string_view name);
    bool load(int buildIndex);
    /// A refused load reports done at once, with succeeded() false.
    std::shared_ptr<AsyncOperation> loadAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadAsync(int buildIndex);

    const std::string& activeName() const { return active_.name; }
    int activeBuildIndex() const { return active_.buildIndex; }
    /// The scene handle objects made now belong to; -1 before the first scene.
    int activeHandle() const { return active_.handle; }
    bool activeStarted() const { return active_.started; }

    void setStartupHook(std::function<void(Engine&)> hook) { startupHook_ = std::move(hook); }
    /// Moves the object's root and everything below it to the set that survives loads.
    void dontDestroyOnLoad(GameObject& object);

    // The frame's share, in frame order.
    /// A load that is ready replaces the current scene: every root not kept across loads is
    /// destroyed, the new objects wake, and after the first scene the start-up hook runs.
    void swapIfLoaded() {
        if (pending_) swap();
    }
    /// The start pass has run: the active scene (if there is one) counts as started.
    void startPassRan() {
        if (active_.handle > 0) active_.started = true;
    }
    /// Asynchronous loads move one frame on; one seen done for a whole frame becomes the
    /// load that goes in at the next frame start.
    void advanceLoads();

    // The app ends.
    /// Loads in flight and the one waiting are dropped; their operations are left as they are.
    void dropLoads();
    /// No scene is active any more.
    void closeActiveScene() { active_ = ActiveScene{}; }

  private:
    struct ActiveScene {
        std::string name;
        int buildIndex = -1;
        int handle = -1;
        bool started = false;
    };
    struct Load;

    int resolveBuildIndex(std::string_view name) const;
    /// Reads and builds the scene; null (logged) when it is unknown or its file is refused.
    std::unique_ptr<Load> prepare(int buildIndex);
    /// Builds `load`'s scene file into it; returns the refusal or "".
    std::string build(Load& load);
    /// An operation that reports done and failed at once.
    static std::shared_ptr<AsyncOperation> refused(std::string sceneName);
    void swap();

    Engine& engine_;
    ActiveScene active_;
    int nextHandle_ = 1;  ///< 0 is the persistent set
    bool firstSceneLoaded_ = false;
    std::function<void(Engine&)> startupHook_;
    std::unique_ptr<Load> pending_;  ///< goes in at the next frame start
    std::vector<std::unique_ptr<Load>> inFlight_;
};

}  // namespace curbside
