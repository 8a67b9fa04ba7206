#include "platform/core/Engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/content/Template.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/core/SceneBuilder.h"
#include "platform/host/HostApplication.h"

namespace curbside {

namespace {
/// Time waits resume once the accumulated time reaches the wait to within a nanosecond, so
/// that 180 frames of 1/60 s make 3 s despite rounding.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

struct Engine::PendingLoad {
    std::string name;
    int buildIndex = -1;
    SceneBuild build;
    std::shared_ptr<AsyncOperation> op;  ///< set for asynchronous loads
};

struct Engine::RoutineEntry {
    RoutineId id;
    Ref<Component> owner;
    Routine::Handle handle;
    double elapsed = 0;
    std::uint64_t beganFrame = 0;
    bool stopped = false;
};

struct Engine::InvokeEntry {
    Ref<Component> owner;
    std::string method;
    const MethodInfo* info;
    double seconds;
    double elapsed = 0;
    std::uint64_t beganFrame = 0;
    bool done = false;
};

Engine::Engine(Registry& registry, Content& content, Log& log, std::uint64_t seed)
    : registry_(registry), content_(content), log_(log), random_(seed) {
    content_.setTemplateValidator([this](const Template& t) {
        SceneBuild trial;
        SceneBuilder builder(*this);
        return builder.buildTemplate(t, trial);
    });
}

Engine::~Engine() {
    shutdown();
    content_.setTemplateValidator(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::tick(double realDeltaTime) {
    if (realDeltaTime < 0) realDeltaTime = 0;
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realDeltaTime);
    deltaTime_ = static_cast<float>(realDeltaTime * timeScale_);
    time_ += deltaTime_;
    realtime_ += realDeltaTime;
    input_.beginFrame();

    if (pendingLoad_) applyPendingLoad();
    runStartPass();
    if (!activeScene_.started && activeScene_.handle > 0) activeScene_.started = true;
    deliverMessages();

    if (timeScale_ > 0) {
        fixedAccumulator_ += deltaTime_;
        while (fixedAccumulator_ + kTimeEpsilon >= kFixedStep) {
            fixedAccumulator_ -= kFixedStep;
            runPass(&Component::fixedUpdate);
            if (physics_) physics_->step(*this, kFixedStep);
        }
    }

    runPass(&Component::update);
    runRoutines();
    runInvokes();
    runPass(&Component::lateUpdate);
    gui_.beginPass();
    runPass(&Component::onGUI);
    advanceLoads();
    if (host_) host_->update(realDeltaTime);
    flushDestroyed();
    inFrame_ = false;
}

void Engine::runPass(void (Component::*step)()) {
    // Over the components there were when the pass began: ones made during it join next time.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroying_)
            (c->*step)();
    }
}

void Engine::runStartPass() {
    // Components made during a start (instancing) start in the next frame's pass. Classes
    // with an earlier start order (the host bridge) start before the others.
    startQueue_.clear();
    for (Component* c : components_)
        if (!c->started_ && c->awoken_ && c->enabled_ && c->gameObject_->activeInHierarchy_ &&
            !c->destroying_)
            startQueue_.push_back(c);
    if (startQueue_.empty()) return;
    std::stable_sort(startQueue_.begin(), startQueue_.end(), [](Component* a, Component* b) {
        return (a->class_ ? a->class_->startOrder : 0) < (b->class_ ? b->class_->startOrder : 0);
    });
    for (Component* c : startQueue_) {
        // An earlier start may have switched it off or destroyed it.
        if (c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_ || c->destroying_)
            continue;
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void Engine::deliverMessages() {
    if (messages_.empty()) return;
    std::vector<Message> batch;
    batch.swap(messages_);
    for (auto& m : batch) {
        GameObject* target = find(m.object);
        if (!target) {
            log_.error("message " + m.method + ": no active object named " + m.object);
            continue;
        }
        if (target->sendMessage(m.method, m.arg) == 0)
            log_.error("message " + m.method + ": object " + m.object + " has no such operation");
    }
}

void Engine::postMessage(std::string objectName, std::string method, Value arg) {
    messages_.push_back(Message{std::move(objectName), std::move(method), std::move(arg)});
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::objectActivationChanged(GameObject& object) {
    bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    setActiveState(object, parentActive);
}

void Engine::setActiveState(GameObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_;
    bool was = o.activeInHierarchy_;
    o.activeInHierarchy_ = now;
    if (o.attached_ && !o.destroyPending_ && now != was) {
        std::size_t n = o.components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = o.components_[i].get();
            if (now) {
                if (!o.activeInHierarchy_) break;  // a handler switched it off again
                wakeComponent(o, *c);
            } else if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->onDisable();
            }
        }
    }
    // Index loop: handlers may add children.
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        setActiveState(*o.children_[i], o.activeInHierarchy_);
}

void Engine::componentAttached(GameObject& object, Component& c) {
    components_.push_back(&c);
    if (!object.activeInHierarchy_ || object.destroyPending_) return;
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && !c.enableNotified_ && object.activeInHierarchy_) {
        c.enableNotified_ = true;
        c.onEnable();
    }
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject& o = *c.gameObject_;
    if (!o.attached_ || !o.activeInHierarchy_ || c.destroying_) return;
    if (c.enabled_ && !c.enableNotified_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        c.enableNotified_ = true;
        c.onEnable();
    } else if (!c.enabled_ && c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
}

void Engine::attachBuild(SceneBuild& build, int sceneHandle, GameObject* parent) {
    for (auto& o : build.objects) {
        o->attached_ = true;
        o->sceneHandle_ = sceneHandle;
        o->activeInHierarchy_ = false;  // so that waking sees the change
        for (auto& c : o->components_)
            components_.push_back(c.get());
    }
    std::vector<GameObject*> roots = build.roots;
    for (auto& o : build.objects)
        objects_.push_back(std::move(o));
    build.objects.clear();
    for (auto* root : roots)
        if (parent) root->setParent(parent, false);
    // The whole scene counts as active before its first wake-up (see wake).
    for (auto* root : roots)
        markActive(*root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
    for (auto* root : roots)
        wakeComponents(*root);
}

void Engine::wake(GameObject& root) {
    // Every object of the new part counts as active before the first wake-up runs, so a
    // wake-up that looks for an object by name or tag finds it even if it has not woken yet.
    bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    markActive(root, parentActive);
    wakeComponents(root);
}

void Engine::wakeComponent(GameObject& o, Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (c.enabled_ && !c.enableNotified_ && o.activeInHierarchy_ && !c.destroying_) {
        c.enableNotified_ = true;
        c.onEnable();
    }
}

void Engine::markActive(GameObject& o, bool parentActive) {
    o.activeInHierarchy_ = parentActive && o.activeSelf_;
    for (auto* child : o.children_)
        markActive(*child, o.activeInHierarchy_);
}

void Engine::wakeComponents(GameObject& o) {
    if (!o.activeInHierarchy_ || o.destroyPending_) return;
    std::size_t n = o.components_.size();
    for (std::size_t i = 0; i < n && o.activeInHierarchy_; ++i)
        wakeComponent(o, *o.components_[i]);
    // Index loop: handlers may add children.
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        wakeComponents(*o.children_[i]);
}

// ---------------------------------------------------------------------------------------------
// Scenes

const std::vector<std::string>& Engine::buildList() const {
    return content_.buildList();
}

int Engine::resolveBuildIndex(std::string_view name) const {
    const auto& list = content_.buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<Engine::PendingLoad> Engine::prepareLoad(int buildIndex) {
    const auto& list = content_.buildList();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= list.size()) {
        log_.error("scene load: no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto load = std::make_unique<PendingLoad>();
    load->name = list[static_cast<std::size_t>(buildIndex)];
    load->buildIndex = buildIndex;
    const std::string file = "scenes/" + load->name + ".json";
    std::string err;
    auto doc = content_.document(file, err);
    if (doc) {
        SceneBuilder builder(*this);
        err = builder.buildScene(*doc, file, load->build);
    }
    if (!err.empty()) {
        log_.error("scene " + load->name + " not loaded: " + err);
        return nullptr;
    }
    return load;
}

bool Engine::loadScene(std::string_view name) {
    int index = resolveBuildIndex(name);
    if (index < 0) {
        log_.error("scene load: no scene named " + std::string(name) + " in the build list");
        return false;
    }
    return loadScene(index);
}

bool Engine::loadScene(int buildIndex) {
    auto load = prepareLoad(buildIndex);
    if (!load) return false;
    // The newest request wins: loads still in flight are dropped.
    for (auto& op : loads_) {
        op->done_ = true;
        op->succeeded_ = false;
    }
    loads_.clear();
    asyncBuilds_.clear();
    pendingLoad_ = std::move(load);
    return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
    int index = resolveBuildIndex(name);
    if (index < 0) {
        log_.error("scene load: no scene named " + std::string(name) + " in the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->sceneName_ = std::string(name);
        op->done_ = true;
        op->succeeded_ = false;
        return op;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    auto load = prepareLoad(buildIndex);
    if (!load) {
        op->done_ = true;
        op->succeeded_ = false;
        return op;
    }
    op->sceneName_ = load->name;
    load->op = op;
    loads_.push_back(op);
    asyncBuilds_.push_back(std::move(load));
    return op;
}

void Engine::advanceLoads() {
    for (std::size_t i = 0; i < asyncBuilds_.size();) {
        auto& load = asyncBuilds_[i];
        AsyncOperation& op = *load->op;
        if (op.done_) {
            // Done was visible for a whole frame; the scene goes in at the next frame start.
            pendingLoad_ = std::move(load);
            asyncBuilds_.erase(asyncBuilds_.begin() + static_cast<std::ptrdiff_t>(i));
            std::erase(loads_, pendingLoad_->op);
            continue;
        }
        ++op.framesElapsed_;
        op.progress_ = std::min(1.0f, float(op.framesElapsed_) / float(kAsyncLoadFrames));
        if (op.framesElapsed_ >= kAsyncLoadFrames) op.done_ = true;
        ++i;
    }
}

void Engine::applyPendingLoad() {
    std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
    // The old scene goes first: every object that does not survive scene loads.
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
        if (!o->persistent() && !o->parent_) doomed.push_back(o.get());
    for (auto* o : doomed)
        markDestroyPending(*o);
    for (auto* o : doomed)
        destroyNow(*o);
    // Components are looked at before their objects (which own them) are freed.
    std::erase_if(components_, [](Component* c) { return !c->alive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });

    activeScene_ = SceneState{load->name, load->buildIndex, nextSceneHandle_++, false};
    attachBuild(load->build, activeScene_.handle, nullptr);
    if (!firstSceneLoaded_) {
        firstSceneLoaded_ = true;
        if (startupHook_) startupHook_(*this);
    }
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.root();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->sceneHandle_ = GameObject::kPersistentScene;
        for (auto* c : o->children_)
            stack.push_back(c);
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    o.attached_ = true;
    o.sceneHandle_ = activeScene_.handle;
    objects_.push_back(std::move(owned));
    if (parent) o.setParent(parent, false);
    return o;
}

GameObject* Engine::instantiate(const Template& tmpl, GameObject* parent) {
    SceneBuild build;
    SceneBuilder builder(*this);
    std::string err = builder.buildTemplate(tmpl, build);
    if (!err.empty()) {
        log_.error("instantiate " + tmpl.path() + ": " + err);
        return nullptr;
    }
    GameObject* root = build.roots.front();
    attachBuild(build, parent ? parent->sceneHandle_ : activeScene_.handle, parent);
    return root;
}

GameObject* Engine::instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                                GameObject* parent) {
    SceneBuild build;
    SceneBuilder builder(*this);
    std::string err = builder.buildTemplate(tmpl, build);
    if (!err.empty()) {
        log_.error("instantiate " + tmpl.path() + ": " + err);
        return nullptr;
    }
    GameObject* root = build.roots.front();
    if (parent) root->setParent(parent, false);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    build.roots.clear();  // already parented
    attachBuild(build, parent ? parent->sceneHandle_ : activeScene_.handle, nullptr);
    wake(*root);
    return root;
}

void Engine::markDestroyPending(GameObject& o) {
    o.destroyPending_ = true;
    for (auto* c : o.children_)
        markDestroyPending(*c);
}

void Engine::destroy(GameObject& object) {
    if (object.destroyPending_ || !object.attached_) return;
    markDestroyPending(object);
    destroyQueue_.push_back(&object);
    if (!inFrame_) flushDestroyed();
}

void Engine::destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    destroyedComponents_.push_back(&component);
    if (!inFrame_) flushDestroyed();
}

void Engine::destroyNow(GameObject& o) {
    // Disable the whole tree first, then destroy it, parents before children.
    std::vector<GameObject*> tree{&o};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (auto* c : tree[i]->children_)
            tree.push_back(c);
    for (auto* obj : tree)
        for (auto& c : obj->components_)
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->onDisable();
            }
    for (auto* obj : tree)
        for (auto& c : obj->components_) {
            c->destroying_ = true;
            if (c->awoken_) c->onDestroy();
            c->markDestroyed();
        }
    if (o.parent_) {
        std::erase(o.parent_->children_, &o);
        o.parent_ = nullptr;
    }
    for (auto* obj : tree)
        obj->markDestroyed();
}

void Engine::destroyComponentNow(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    c.markDestroyed();
    std::erase(components_, &c);
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::flushDestroyed() {
    // onDestroy handlers may destroy more: loop until nothing is left.
    bool any = false;
    while (!destroyQueue_.empty() || !destroyedComponents_.empty()) {
        any = true;
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        for (auto* c : comps)
            if (c->alive() && !c->gameObject_->destroyPending_) destroyComponentNow(*c);
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        for (auto* o : queue)
            if (o->alive()) destroyNow(*o);
    }
    if (!any) return;
    std::erase_if(components_, [](Component* c) { return !c->alive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

GameObject* Engine::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

GameObject* Engine::findAnyByName(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* Engine::findAnyByTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}

Component* Engine::findComponent(const ClassInfo& cls, bool includeInactive) const {
    for (auto* c : components_) {
        if (c->destroying_ || c->gameObject_->destroyPending_) continue;
        if (!includeInactive && !c->gameObject_->activeInHierarchy_) continue;
        if (c->class_ && c->class_->isA(cls)) return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routines and delayed calls

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = nextRoutineId_++;
    if (h.done()) {
        if (h.promise().error) log_.error("routine of " + owner.gameObject().name() + " failed");
        h.destroy();
        return id;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = id;
    e->owner = Ref<Component>(&owner);
    e->handle = h;
    e->beganFrame = frameCount_;
    routines_.push_back(std::move(e));
    return id;
}

void Engine::stopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) e->stopped = true;
}

void Engine::stopAllRoutines(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner.get() == &owner) e->stopped = true;
}

std::size_t Engine::routineCount() const {
    std::size_t n = 0;
    for (auto& e : routines_)
        if (!e->stopped && e->owner) ++n;
    return n;
}

bool Engine::waitIsOver(RoutineEntry& e) {
    if (frameCount_ <= e.beganFrame) return false;  // only later frames count
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            e.elapsed += deltaTime_;
            return e.elapsed + kTimeEpsilon >= w.seconds;
        case RoutineWait::Kind::RealSeconds:
            e.elapsed += unscaledDeltaTime_;
            return e.elapsed + kTimeEpsilon >= w.seconds;
        case RoutineWait::Kind::Load:
            return !w.load || w.load->isDone();
        case RoutineWait::Kind::Until:
            return !w.until || w.until();
    }
    return true;
}

void Engine::runRoutines() {
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped) continue;
        Component* owner = e.owner.get();
        if (!owner || owner->destroying_) {
            e.stopped = true;
            continue;
        }
        if (!waitIsOver(e)) continue;
        e.handle.promise().wait = RoutineWait{};
        e.handle.resume();
        if (e.handle.done()) {
            if (e.handle.promise().error)
                log_.error("routine of " + owner->gameObject().name() + " failed");
            e.stopped = true;
        } else {
            e.elapsed = 0;
            e.beganFrame = frameCount_;
        }
    }
    for (auto& e : routines_)
        if (!e->stopped && !e->owner) e->stopped = true;
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->stopped) return false;
        e->handle.destroy();
        return true;
    });
}

void Engine::invoke(Component& owner, std::string_view method, float seconds) {
    const MethodInfo* info = owner.classInfo() ? owner.classInfo()->findMethod(method) : nullptr;
    if (!info) {
        log_.error("invoke: " + owner.gameObject().name() + " has no operation " +
                   std::string(method));
        return;
    }
    auto e = std::make_unique<InvokeEntry>();
    e->owner = Ref<Component>(&owner);
    e->method = std::string(method);
    e->info = info;
    e->seconds = seconds;
    e->beganFrame = frameCount_;
    invokes_.push_back(std::move(e));
}

bool Engine::isInvoking(const Component& owner, std::string_view method) const {
    for (auto& e : invokes_)
        if (!e->done && e->owner.get() == &owner && e->method == method) return true;
    return false;
}

void Engine::cancelInvoke(const Component& owner) {
    for (auto& e : invokes_)
        if (e->owner.get() == &owner) e->done = true;
}

void Engine::runInvokes() {
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        InvokeEntry& e = *invokes_[i];
        if (e.done) continue;
        Component* owner = e.owner.get();
        if (!owner || owner->destroying_) {
            e.done = true;
            continue;
        }
        if (frameCount_ <= e.beganFrame) continue;
        e.elapsed += deltaTime_;
        if (e.elapsed + kTimeEpsilon < e.seconds) continue;
        e.done = true;
        e.info->call(*owner, Value());
    }
    std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->done; });
}

// ---------------------------------------------------------------------------------------------
// App

void Engine::quit() {
    if (!quitRequested_) log_.info("app: quit requested");
    quitRequested_ = true;
}

void Engine::openURL(std::string url) {
    log_.info("app: open link " + url);
    openedURLs_.push_back(std::move(url));
}

void Engine::shutdown() {
    pendingLoad_.reset();
    asyncBuilds_.clear();
    loads_.clear();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && o->alive()) roots.push_back(o.get());
    bool wasInFrame = inFrame_;
    inFrame_ = true;  // handlers' destroy calls queue up instead of recursing
    for (auto* o : roots)
        markDestroyPending(*o);
    for (auto* o : roots)
        destroyNow(*o);
    for (auto& e : routines_)
        e->handle.destroy();
    routines_.clear();
    invokes_.clear();
    messages_.clear();
    destroyQueue_.clear();
    destroyedComponents_.clear();
    components_.clear();
    objects_.clear();
    inFrame_ = wasInFrame;
    activeScene_ = SceneState{};
}

}  // namespace curbside
