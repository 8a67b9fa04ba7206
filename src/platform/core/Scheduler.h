#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace curbside {

class Component;
class Engine;

/// Routines and delayed calls: what components ask to happen later. Routines resume when
/// their wait is over (frame step 7), delayed calls run when their game seconds have passed
/// (step 8). Both are dropped with their component, and both count time only from the frame
/// after the one in which they began.
class Scheduler {
  public:
    explicit Scheduler(Engine& engine);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// A routine that already ran to its end gets an id all the same, but is not kept.
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines(const Component& owner);
    /// Routines still waiting whose component is alive.
    std::size_t routineCount() const;

    /// Refused (and logged) when the component's class registers no operation `method`.
    void invoke(Component& owner, std::string_view method, float seconds);
    bool isInvoking(const Component& owner, std::string_view method) const;
    void cancelInvoke(const Component& owner);

    /// Resumes every routine whose wait is over.
    void runRoutines();
    /// Runs every delayed call that is due.
    void runInvokes();
    /// Drops every routine and delayed call without running them (the app ends).
    void clear();

  private:
    struct Entry;
    struct RoutineEntry;
    struct InvokeEntry;

    /// The walk both lists share: over the entries there were when it began (ones added on
    /// the way wait for the next frame), entries of a component that is going are dropped,
    /// and `step` sees only entries whose wait began in an earlier frame.
    template <class T, class Step>
    void runDue(std::vector<std::unique_ptr<T>>& entries, Step step);
    bool waitIsOver(RoutineEntry& entry);
    /// True when the routine has run to its end; logs it if it ended by throwing.
    bool finished(Routine::Handle handle, const Component& owner);

    Engine& engine_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
};

}  // namespace curbside
