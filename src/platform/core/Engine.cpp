#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/content/Template.h"
#include "platform/core/LastRef.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/core/SceneBuilder.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostScreen.h"

namespace curbside {

/// Between frames a destroy takes effect at once, but not in the middle of a wake-up walk:
/// a component may destroy itself or its object in its own awake, and the walk still has to
/// look at it. The destruction then happens when the outermost walk ends.
struct Engine::WakeGuard {
    Engine& engine;
    explicit WakeGuard(Engine& e) : engine(e) { ++engine.wakeDepth_; }
    ~WakeGuard() {
        // Walks nest when an awake creates or activates other objects, and only the guard that
        // brings the depth back to 0 flushes. Inside a frame the queues wait for the end of tick.
        if (--engine.wakeDepth_ == 0 && !engine.inFrame_) engine.flushDestroyed();
    }
    WakeGuard(const WakeGuard&) = delete;
    WakeGuard& operator=(const WakeGuard&) = delete;
};

Engine::Engine(Registry& registry, Content& content, Log& log, std::uint64_t seed)
    : registry_(registry),
      content_(content),
      log_(log),
      random_(seed),
      scenes_(*this),
      scheduler_(*this) {
    // The trial build is a local that is never attached, so no component wakes; only the error
    // text comes out, empty when the template builds.
    content_.setTemplateValidator([this](const Template& t) {
        SceneBuild trial;
        SceneBuilder builder(*this);
        return builder.buildTemplate(t, trial);
    });
}

Engine::~Engine() {
    shutdown();
    // The validator captured this engine, and the content is only referenced here and may outlive
    // it.
    content_.setTemplateValidator(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::tick(double realDeltaTime) {
    if (!(realDeltaTime >= 0)) realDeltaTime = 0;  // negative or not a number
    // The pointer's events first, while the engine still stands between frames: a click acts
    // as it would have the moment it came (the last frame's clocks and count, a destroy at
    // once, a wait it begins counting this frame), only now inside the frame's call.
    input_.routePointers(pointerHandler_);
    suspended_ = hostScreen_ && hostScreen_->holdsGame();
    if (suspended_) {
        standStill(realDeltaTime);
        return;
    }
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realDeltaTime);
    deltaTime_ = static_cast<float>(realDeltaTime * timeScale_);
    time_ += deltaTime_;
    realtime_ += realDeltaTime;
    input_.beginFrame(unscaledDeltaTime_);

    scenes_.swapIfLoaded();
    runStartPass();
    scenes_.startPassRan();
    deliverMessages();

    if (timeScale_ > 0) {
        fixedAccumulator_ += deltaTime_;
        // (A frame of up to the maximum keeps its leftover part of a step, as any frame does.)
        if (fixedAccumulator_ > kMaxFixedTimePerFrame + kFixedStep) {
            if (!fixedStepsDropped_)
                log_.info("engine: a frame of " + formatFloat(fixedAccumulator_) +
                          " s of game time; physics simulates " +
                          formatFloat(kMaxFixedTimePerFrame) +
                          " s of it and drops the rest (said once per run)");
            fixedStepsDropped_ = true;
            fixedAccumulator_ = kMaxFixedTimePerFrame;
        }
        while (fixedAccumulator_ + kTimeEpsilon >= kFixedStep) {
            fixedAccumulator_ -= kFixedStep;
            runPass(&Component::fixedUpdate);
            if (physics_) physics_->step(*this, kFixedStep);
        }
    }

    runPass(&Component::update);
    scheduler_.runRoutines();
    scheduler_.runInvokes();
    runPass(&Component::lateUpdate);
    gui_.beginPass();
    runPass(&Component::onGUI);
    scenes_.advanceLoads();
    if (host_) host_->update(realDeltaTime);
    flushDestroyed();
    inFrame_ = false;
}

void Engine::standStill(double realDeltaTime) {
    // As a phone's app stands behind its host's full-screen screen: no game time, no fixed
    // steps, no passes, routines, delayed calls, scene swap or loads, and the keys pressed
    // meanwhile never reach the game. Real time runs, and the host's clock with it, so the
    // screen plays on and closes; the next frame after it goes carries on from here.
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = 0;
    deltaTime_ = 0;
    realtime_ += realDeltaTime;
    input_.beginFrame(0);  // no time passes: the keys steer no further
    if (host_) host_->update(realDeltaTime);
    flushDestroyed();
    inFrame_ = false;
}

void Engine::runPass(void (Component::*step)()) {
    // Over the components there were when the pass began: ones made during it join next time.
    std::size_t n = components_.size();
    // Walked by index because a handler may add components, and the growing list may move its
    // storage.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // A component activated after this frame's start pass is already in the list, but started_
        // holds it back until it has had its start.
        if (c->started_ && isRunning(*c)) (c->*step)();
    }
}

void Engine::runStartPass() {
    // Components made during a start (instancing) start in the next frame's pass. Classes
    // with an earlier start order (the host bridge) start before the others.
    startQueue_.clear();
    for (Component* c : components_)
        if (!c->started_ && c->awoken_ && isRunning(*c)) startQueue_.push_back(c);
    if (startQueue_.empty()) return;
    // The sort is stable, so equal orders keep their place in components_, and a component without
    // a class counts as 0. Orders 0, -10, 0 start as second, first, third.
    std::stable_sort(startQueue_.begin(), startQueue_.end(), [](Component* a, Component* b) {
        return (a->class_ ? a->class_->startOrder : 0) < (b->class_ ? b->class_->startOrder : 0);
    });
    for (Component* c : startQueue_) {
        // An earlier start may have switched it off or destroyed it.
        if (c->started_ || !isRunning(*c)) continue;
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void Engine::deliverMessages() {
    if (messages_.empty()) return;
    std::vector<Message> batch;
    // Emptying the list first sends messages posted by a handler to the next frame, so two objects
    // that answer each other cannot keep this loop going forever.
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

// The name is looked up at delivery, after a start pass, so the object need not exist yet when the
// message is posted.
void Engine::postMessage(std::string objectName, std::string method, Value arg) {
    messages_.push_back(Message{std::move(objectName), std::move(method), std::move(arg)});
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::objectActivationChanged(GameObject& object) {
    WakeGuard guard(*this);
    // A root counts as having an active parent, so its own switch decides alone.
    bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    setActiveState(object, parentActive);
}

void Engine::setActiveState(GameObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_;
    bool was = o.activeInHierarchy_;
    // Stored before any handler runs, because wakeComponent tests this field before it sends
    // onEnable.
    o.activeInHierarchy_ = now;
    // Handlers run on a real change only: a child whose own switch is off stays inactive when its
    // parent turns on, and hears nothing.
    if (o.attached_ && !o.destroyPending_ && now != was) {
        if (now) {
            wakeOwnComponents(o);
        } else {
            std::size_t n = o.components_.size();
            for (std::size_t i = 0; i < n; ++i)
                disableComponent(*o.components_[i]);
        }
    }
    // Index loop: handlers may add children.
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        setActiveState(*o.children_[i], o.activeInHierarchy_);
}

void Engine::componentAttached(GameObject& object, Component& c) {
    components_.push_back(&c);
    WakeGuard guard(*this);
    // On an active object awake and onEnable run before the attaching call returns; start still
    // waits for a start pass.
    if (object.activeInHierarchy_ && !object.destroyPending_) wakeComponent(object, c);
}

void Engine::componentEnabledChanged(Component& c) {
    if (c.destroying_) return;  // also a kept component, which has no object
    GameObject& o = *c.gameObject_;
    // Off an active object only the flag changes, and the wake-up that comes with activation reads
    // it then.
    if (!o.attached_ || !o.activeInHierarchy_) return;
    WakeGuard guard(*this);
    if (c.enabled_)
        wakeComponent(o, c);
    else
        disableComponent(c);
}

// Takes over a finished build in steps, each done for the whole build: first the lists, then the
// active flags, then the wake-ups. An awake can therefore find any active object of the same
// build, even one that has not woken yet.
void Engine::attachBuild(SceneBuild& build, int sceneHandle) {
    WakeGuard guard(*this);
    for (auto& o : build.objects) {
        o->attached_ = true;
        o->sceneHandle_ = sceneHandle;
        o->activeInHierarchy_ = false;  // so that waking sees the change
        for (auto& c : o->components_)
            components_.push_back(c.get());
    }
    for (auto& o : build.objects)
        objects_.push_back(std::move(o));
    build.objects.clear();
    for (auto* root : build.roots)
        markActive(*root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
    for (auto* root : build.roots)
        wakeComponents(*root);
}

// Each object stores its own scene handle, so the whole subtree has to be rewritten.
void Engine::moveToScene(GameObject& root, int sceneHandle) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->sceneHandle_ = sceneHandle;
        for (auto* c : o->children_)
            stack.push_back(c);
    }
}

void Engine::wakeComponent(GameObject& o, Component& c) {
    // awake does not ask for enabled_, so a disabled component wakes too. The flag is set before
    // the call so that a nested wake-up cannot run awake twice.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Everything is tested afresh because awake may have changed it. If awake switches the
    // component off and on again, the nested call has already sent onEnable, and enableNotified_
    // stops a second one.
    if (c.enabled_ && !c.enableNotified_ && o.activeInHierarchy_ && !c.destroying_ &&
        !o.destroyPending_) {
        c.enableNotified_ = true;
        c.onEnable();
    }
}

void Engine::disableComponent(Component& c) {
    // Each onDisable answers an onEnable that was sent, so a component that woke disabled, or was
    // disabled before, passes through without a call.
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.onDisable();
}

// Sets flags and calls no handlers, unlike setActiveState, so the child lists cannot change under
// the loop.
void Engine::markActive(GameObject& o, bool parentActive) {
    o.activeInHierarchy_ = parentActive && o.activeSelf_;
    for (auto* child : o.children_)
        markActive(*child, o.activeInHierarchy_);
}

void Engine::wakeOwnComponents(GameObject& o) {
    // Over the components it had: ones added by a wake-up have woken as they were added.
    std::size_t n = o.components_.size();
    // The object is tested before each component, since one awake may deactivate or destroy it;
    // the remaining ones then do not wake in this walk.
    for (std::size_t i = 0; i < n && o.activeInHierarchy_ && !o.destroyPending_; ++i)
        wakeComponent(o, *o.components_[i]);
}

void Engine::wakeComponents(GameObject& o) {
    // Nothing below an inactive object can be active, so the descent ends here.
    if (!o.activeInHierarchy_ || o.destroyPending_) return;
    wakeOwnComponents(o);
    // Index loop: handlers may add children.
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        wakeComponents(*o.children_[i]);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    o.attached_ = true;
    o.sceneHandle_ = scenes_.activeHandle();
    objects_.push_back(std::move(owned));
    if (parent) o.setParent(parent, false);
    return o;
}

GameObject* Engine::instantiate(const Template& tmpl, GameObject* parent) {
    return instantiateAt(tmpl, nullptr, parent);
}

GameObject* Engine::instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                                GameObject* parent) {
    const Pose pose{position, rotation};
    return instantiateAt(tmpl, &pose, parent);
}

GameObject* Engine::instantiateAt(const Template& tmpl, const Pose* pose, GameObject* parent) {
    SceneBuild build;
    SceneBuilder builder(*this);
    std::string err = builder.buildTemplate(tmpl, build);
    // A failed build has attached nothing yet, and whatever was made goes away with the local
    // build.
    if (!err.empty()) {
        log_.error("instantiate " + tmpl.path() + ": " + err);
        return nullptr;
    }
    GameObject* root = build.roots.front();
    // Parented and placed before it joins, so that it wakes once, where it will stay.
    if (parent) root->setParent(parent, false);
    if (pose) {
        root->transform().setPosition(pose->position);
        root->transform().setRotation(pose->rotation);
    }
    attachBuild(build, parent ? parent->sceneHandle_ : scenes_.activeHandle());
    return root;
}

// Marks the whole subtree although only its top is queued, so children stop waking at once and a
// later destroy of a child is ignored.
void Engine::markDestroyPending(GameObject& o) {
    o.destroyPending_ = true;
    for (auto* c : o.children_)
        markDestroyPending(*c);
}

void Engine::destroy(GameObject& object) {
    if (object.destroyPending_ || !object.attached_) return;
    markDestroyPending(object);
    destroyQueue_.push_back(&object);
    if (!inFrame_ && wakeDepth_ == 0) flushDestroyed();
}

void Engine::destroy(Component& component) {
    if (component.destroying_) return;
    // From here on the component gets no onEnable and findComponent passes over it, though it
    // stays in the lists until the flush.
    component.destroying_ = true;
    destroyedComponents_.push_back(&component);
    if (!inFrame_ && wakeDepth_ == 0) flushDestroyed();
}

// All trees are marked before the first one goes, so a handler in one cannot wake anything in
// another. Nothing is freed: the dead objects stay listed until the caller sweeps or clears.
void Engine::destroyTrees(const std::vector<GameObject*>& roots) {
    for (auto* o : roots)
        markDestroyPending(*o);
    for (auto* o : roots)
        destroyNow(*o);
}

void Engine::destroyNow(GameObject& o) {
    // Disable the whole tree first, then destroy it, parents before children.
    std::vector<GameObject*> tree{&o};
    // The list grows while it is walked, level by level: A with children B and C, and D under B,
    // gives A, B, C, D.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (auto* c : tree[i]->children_)
            tree.push_back(c);
    for (auto* obj : tree)
        for (auto& c : obj->components_)
            disableComponent(*c);
    for (auto* obj : tree)
        for (auto& c : obj->components_)
            retire(*c);
    if (o.parent_) {
        std::erase(o.parent_->children_, &o);
        o.parent_ = nullptr;
    }
    for (auto* obj : tree)
        obj->markDestroyed();
    // Kept components are detached last, so every onDestroy in the tree could still reach its
    // object.
    for (auto* obj : tree)
        handOverKept(*obj);
}

void Engine::destroyComponentNow(Component& c) {
    disableComponent(c);
    retire(c);
    // The flat list lets go first, because erasing the entry from the object's list below frees
    // the component unless a keeper took it.
    std::erase(components_, &c);
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it == list.end()) return;
    if (c.keeper_ && c.keeper_->keep(*it)) c.gameObject_ = nullptr;
    list.erase(it);
}

void Engine::retire(Component& c) {
    c.destroying_ = true;
    // A component that never woke gets no onDestroy. It counts as alive during the handler and is
    // marked destroyed afterwards.
    if (c.awoken_) c.onDestroy();
    c.markDestroyed();
    // A LastRef that publishes it keeps it readable from now on.
    for (const ClassInfo* cls = c.class_; cls && !c.keeper_; cls = cls->base)
        for (ComponentKeeper* keeper : cls->keepers)
            if (keeper->claim(c)) {
                // The search climbs from the component's own class through its bases and ends at
                // the first claim, so one keeper at most holds it.
                c.keeper_ = keeper;
                break;
            }
}

void Engine::handOverKept(GameObject& o) {
    auto& list = o.components_;
    for (auto it = list.begin(); it != list.end();) {
        Component* c = it->get();
        // A claim does not settle it: keep may still decline, and the component then stays in the
        // list and is freed with its object.
        if (!c->keeper_ || !c->keeper_->keep(*it)) {
            ++it;
            continue;
        }
        // Out of the object and of every walk: nothing reaches the object through it.
        c->gameObject_ = nullptr;
        std::erase(components_, c);
        it = list.erase(it);
    }
}

void Engine::flushDestroyed() {
    // onDestroy handlers may destroy more: loop until nothing is left.
    bool any = false;
    while (!destroyQueue_.empty() || !destroyedComponents_.empty()) {
        any = true;
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        // A component whose object is going too is left to destroyNow, which disables the whole
        // tree before any onDestroy runs.
        for (auto* c : comps)
            if (c->alive() && !c->gameObject_->destroyPending_) destroyComponentNow(*c);
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        for (auto* o : queue)
            if (o->alive()) destroyNow(*o);
    }
    // Sweeping once after the loop keeps dead objects in memory while later batches still ask
    // whether they are alive.
    if (any) sweepDestroyed();
}

void Engine::sweepDestroyed() {
    // Components are looked at before their objects (which own them) are freed.
    std::erase_if(components_, [](Component* c) { return !c->alive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

GameObject* Engine::find(std::string_view name) const {
    // The false leaves out inactive objects, so a message posted to one is reported as having no
    // target.
    return search<GameObject>(objects_, false,
                              [&](const GameObject& o) { return o.name_ == name; });
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    return search<GameObject>(objects_, false, [&](const GameObject& o) { return o.tag_ == tag; });
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    // Takes every one and accepts none, so the walk goes to the end.
    search<GameObject>(objects_, false, [&](GameObject& o) {
        if (o.tag_ == tag) out.push_back(&o);
        return false;
    });
    return out;
}

GameObject* Engine::findAnyByName(std::string_view name) const {
    return search<GameObject>(objects_, true, [&](const GameObject& o) { return o.name_ == name; });
}

GameObject* Engine::findAnyByTag(std::string_view tag) const {
    return search<GameObject>(objects_, true, [&](const GameObject& o) { return o.tag_ == tag; });
}

Component* Engine::findComponent(const ClassInfo& cls, bool includeInactive) const {
    // isA also accepts classes derived from the one asked for; a component without a registered
    // class never matches.
    return search<Component>(components_, includeInactive, [&](const Component& c) {
        return !c.destroying_ && c.class_ && c.class_->isA(cls);
    });
}

// ---------------------------------------------------------------------------------------------
// App

void Engine::quit() {
    // Raises a flag and logs the first request; the running tick goes on to its end.
    if (!quitRequested_) log_.info("app: quit requested");
    quitRequested_ = true;
}

void Engine::openURL(std::string url) {
    log_.info("app: open link " + url);
    if (linkHook_) linkHook_(url);
    // Stored after the hook has run, because the move gives the text away.
    openedURLs_.push_back(std::move(url));
}

void Engine::shutdown() {
    scenes_.dropLoads();
    std::vector<GameObject*> roots;
    // Roots are enough, since destroyNow takes the children along.
    for (auto& o : objects_)
        if (!o->parent_ && o->alive()) roots.push_back(o.get());
    bool wasInFrame = inFrame_;
    inFrame_ = true;  // handlers' destroy calls queue up instead of recursing
    destroyTrees(roots);
    scheduler_.clear();
    messages_.clear();
    // Cleared after the handlers have run, since they may have queued more, and before the objects
    // these pointers name are freed.
    destroyQueue_.clear();
    destroyedComponents_.clear();
    components_.clear();
    objects_.clear();
    inFrame_ = wasInFrame;
    scenes_.closeActiveScene();
}

}  // namespace curbside
