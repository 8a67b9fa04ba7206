#include "platform/core/Scheduler.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

/// What a routine and a delayed call have in common: the component they belong to and the
/// clock of the wait under way.
struct Scheduler::Entry {
    Ref<Component> owner;
    std::uint64_t beganFrame = 0;  ///< the frame in which the current wait began
    double elapsed = 0;            ///< seconds counted towards the current wait
    bool over = false;             ///< stopped, cancelled, ended or called: swept after the walk

    /// Counts one frame of `frameSeconds` (scaled or real) towards a wait of `seconds`; true
    /// once the wait is reached.
    bool elapse(double frameSeconds, double seconds) {
        elapsed += frameSeconds;
        return elapsed + Engine::kTimeEpsilon >= seconds;
    }
    void restart(std::uint64_t frame) {
        elapsed = 0;
        beganFrame = frame;
    }
};

struct Scheduler::RoutineEntry : Entry {
    RoutineId id = 0;
    Routine::Handle handle;
    ~RoutineEntry() {
        if (handle) handle.destroy();
    }
};

struct Scheduler::InvokeEntry : Entry {
    std::string method;
    const MethodInfo* info = nullptr;
    double seconds = 0;
};

Scheduler::Scheduler(Engine& engine) : engine_(engine) {}

Scheduler::~Scheduler() = default;

bool Scheduler::finished(Routine::Handle h, const Component& owner) {
    if (!h.done()) return false;
    if (h.promise().error)
        engine_.log().error("routine of " + owner.gameObject().name() + " failed");
    return true;
}

RoutineId Scheduler::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = nextRoutineId_++;
    if (finished(h, owner)) {
        h.destroy();
        return id;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->owner = Ref<Component>(&owner);
    e->restart(engine_.frameCount());
    e->id = id;
    e->handle = h;
    routines_.push_back(std::move(e));
    return id;
}

void Scheduler::stopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) e->over = true;
}

void Scheduler::stopAllRoutines(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner.get() == &owner) e->over = true;
}

std::size_t Scheduler::routineCount() const {
    std::size_t n = 0;
    for (auto& e : routines_)
        if (!e->over && e->owner) ++n;
    return n;
}

void Scheduler::invoke(Component& owner, std::string_view method, float seconds) {
    const MethodInfo* info = owner.classInfo() ? owner.classInfo()->findMethod(method) : nullptr;
    if (!info) {
        engine_.log().error("invoke: " + owner.gameObject().name() + " has no operation " +
                            std::string(method));
        return;
    }
    auto e = std::make_unique<InvokeEntry>();
    e->owner = Ref<Component>(&owner);
    e->restart(engine_.frameCount());
    e->method = std::string(method);
    e->info = info;
    e->seconds = seconds;
    invokes_.push_back(std::move(e));
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    for (auto& e : invokes_)
        if (!e->over && e->owner.get() == &owner && e->method == method) return true;
    return false;
}

void Scheduler::cancelInvoke(const Component& owner) {
    for (auto& e : invokes_)
        if (e->owner.get() == &owner) e->over = true;
}

template <class T, class Step>
void Scheduler::runDue(std::vector<std::unique_ptr<T>>& entries, Step step) {
    // Entries live on the heap, so a step that adds entries does not move the one it runs.
    std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        T& e = *entries[i];
        if (e.over) continue;
        Component* owner = e.owner.get();
        if (!owner || Engine::isGoing(*owner)) {
            e.over = true;
            continue;
        }
        if (engine_.frameCount() <= e.beganFrame) continue;  // only later frames count
        step(e, *owner);
    }
    // Also those added on the way whose component has gone since.
    std::erase_if(entries, [](const std::unique_ptr<T>& e) { return e->over || !e->owner; });
}

bool Scheduler::waitIsOver(RoutineEntry& e) {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return e.elapse(engine_.deltaTime(), w.seconds);
        case RoutineWait::Kind::RealSeconds:
            return e.elapse(engine_.unscaledDeltaTime(), w.seconds);
        case RoutineWait::Kind::Load:
            return !w.load || w.load->isDone();
        case RoutineWait::Kind::Until:
            return !w.until || w.until();
    }
    return true;
}

void Scheduler::runRoutines() {
    runDue(routines_, [this](RoutineEntry& e, Component& owner) {
        if (!waitIsOver(e)) return;
        e.handle.promise().wait = RoutineWait{};
        e.handle.resume();
        if (finished(e.handle, owner))
            e.over = true;
        else
            e.restart(engine_.frameCount());
    });
}

void Scheduler::runInvokes() {
    runDue(invokes_, [this](InvokeEntry& e, Component& owner) {
        if (!e.elapse(engine_.deltaTime(), e.seconds)) return;
        e.over = true;
        e.info->call(owner, Value());
    });
}

void Scheduler::clear() {
    routines_.clear();
    invokes_.clear();
}

}  // namespace curbside
