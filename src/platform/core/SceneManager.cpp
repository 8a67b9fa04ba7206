/*
 * Turns a scene name or build index into a built scene and swaps it in for the current one.
 * Reading and building happen inside the request, so a scene that fails is refused there and never
 * reaches the swap. A direct load goes straight to `pending_`; an asynchronous one is built just
 * as early, then counts frames in `inFlight_` until `advanceLoads` hands it to `pending_`. `swap`
 * takes it from there and needs `pending_` to be set.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneBuilder.h"

namespace curbside {

/// A scene read, checked and built, waiting to go in.
struct SceneManager::Load {
    std::string name;
    int buildIndex = -1;
    SceneBuild build;
    std::shared_ptr<AsyncOperation> op;  ///< set for asynchronous loads
};

std::shared_ptr<AsyncOperation> SceneManager::refused(std::string sceneName) {
    // This operation never enters `inFlight_`, so nothing would finish it later: it has to be done
    // from the start.
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::move(sceneName);
    op->done_ = true;
    op->succeeded_ = false;
    return op;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

// Defined here because destroying the `unique_ptr<Load>` members needs the complete `Load`, which
// the header only declares.
SceneManager::~SceneManager() = default;

const std::vector<std::string>& SceneManager::buildList() const {
    return engine_.content().buildList();
}

int SceneManager::resolveBuildIndex(std::string_view name) const {
    const auto& list = buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    engine_.log().error("scene load: no scene named " + std::string(name) + " in the build list");
    return -1;
}

std::string SceneManager::build(Load& load) {
    const std::string file = "scenes/" + load.name + ".json";
    std::string err;
    auto doc = engine_.content().document(file, err);
    if (doc) {
        SceneBuilder builder(engine_);
        err = builder.buildScene(*doc, file, load.build);
    }
    return err;
}

std::unique_ptr<SceneManager::Load> SceneManager::prepare(int buildIndex) {
    const auto& list = buildList();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= list.size()) {
        engine_.log().error("scene load: no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto load = std::make_unique<Load>();
    load->name = list[static_cast<std::size_t>(buildIndex)];
    load->buildIndex = buildIndex;
    std::string err = build(*load);
    if (!err.empty()) {
        engine_.log().error("scene " + load->name + " not loaded: " + err);
        return nullptr;
    }
    return load;
}

std::string SceneManager::check(int buildIndex) {
    const auto& list = buildList();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= list.size())
        return "no scene with build index " + std::to_string(buildIndex);
    Load trial;
    trial.name = list[static_cast<std::size_t>(buildIndex)];
    return build(trial);
}

bool SceneManager::load(std::string_view name) {
    int index = resolveBuildIndex(name);
    // An unknown name is already logged, so -1 stops here and `prepare` does not log it again.
    return index >= 0 && load(index);
}

bool SceneManager::load(int buildIndex) {
    auto load = prepare(buildIndex);
    // Returning before anything is dropped lets a refused request leave the earlier loads as they
    // were.
    if (!load) return false;
    // The newest request wins: loads still in flight are dropped.
    for (auto& l : inFlight_) {
        // Callers may still hold the operation; marked done and failed, it does not keep them
        // waiting.
        l->op->done_ = true;
        l->op->succeeded_ = false;
    }
    inFlight_.clear();
    pending_ = std::move(load);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadAsync(std::string_view name) {
    int index = resolveBuildIndex(name);
    return index >= 0 ? loadAsync(index) : refused(std::string(name));
}

std::shared_ptr<AsyncOperation> SceneManager::loadAsync(int buildIndex) {
    auto load = prepare(buildIndex);
    if (!load) return refused({});
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = load->name;
    load->op = op;
    inFlight_.push_back(std::move(load));
    return op;
}

void SceneManager::advanceLoads() {
    for (std::size_t i = 0; i < inFlight_.size();) {
        AsyncOperation& op = *inFlight_[i]->op;
        if (op.done_) {
            // Done was visible for a whole frame; the scene goes in at the next frame start.
            pending_ = std::move(inFlight_[i]);
            // The next entry slides into slot i, so i stays put. If one call hands over two loads,
            // the later replaces the earlier.
            inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++op.framesElapsed_;
        // With three frames the calls report 1/3, 2/3 and 1 with done set; the fourth call hands
        // the scene over.
        op.progress_ = std::min(1.0f, float(op.framesElapsed_) / float(kAsyncLoadFrames));
        if (op.framesElapsed_ >= kAsyncLoadFrames) op.done_ = true;
        ++i;
    }
}

void SceneManager::swap() {
    // Emptied first, so a load requested by the start-up hook below is kept for a later swap.
    std::unique_ptr<Load> load = std::move(pending_);
    // The old scene goes first: every object that does not survive scene loads.
    std::vector<GameObject*> doomed;
    for (auto& o : engine_.objects())
        if (!o->persistent() && !o->parent()) doomed.push_back(o.get());
    engine_.destroyTrees(doomed);
    engine_.sweepDestroyed();

    // Set before the build is attached, which needs the new handle. Loading the same scene again
    // still gets a fresh handle.
    active_ = ActiveScene{load->name, load->buildIndex, nextHandle_++, false};
    engine_.attachBuild(load->build, active_.handle);
    if (!firstSceneLoaded_) {
        firstSceneLoaded_ = true;
        if (startupHook_) startupHook_(engine_);
    }
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
    // `swap` picks what to destroy by root, so keeping a child means keeping its root.
    engine_.moveToScene(object.root(), GameObject::kPersistentScene);
}

void SceneManager::dropLoads() {
    pending_.reset();
    inFlight_.clear();
}

}  // namespace curbside
