#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/AsyncOperation.h"

namespace curbside {

using RoutineId = std::uint64_t;

/// What a suspended routine waits for. Time waits accumulate the (scaled or real) frame time
/// of every frame after the one in which the wait began, so game-time waits stand still at
/// time scale 0.
struct RoutineWait {
    enum class Kind : std::uint8_t { None, GameSeconds, RealSeconds, NextFrame, Load, Until };
    Kind kind = Kind::None;
    double seconds = 0;
    std::shared_ptr<AsyncOperation> load;
    std::function<bool()> until;
};

/// A step sequence written as a C++20 coroutine: `Routine ShowPanel() { co_await
/// WaitForSeconds{1.5}; ... }`. Calling the function runs it up to its first wait; hand the
/// result to Component::startRoutine so the engine resumes it.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (scaled; stands still at time scale 0).
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double seconds)
        : WaitAwaiter{RoutineWait{RoutineWait::Kind::GameSeconds, seconds, {}, {}}} {}
};
/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double seconds)
        : WaitAwaiter{RoutineWait{RoutineWait::Kind::RealSeconds, seconds, {}, {}}} {}
};
/// Resumes in the next frame.
struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, {}}} {}
};
/// Resumes in the first frame in which the load reports done.
struct WaitForLoad : detail::WaitAwaiter {
    explicit WaitForLoad(std::shared_ptr<AsyncOperation> op)
        : WaitAwaiter{RoutineWait{RoutineWait::Kind::Load, 0, std::move(op), {}}} {}
};
/// Resumes in the first later frame in which the condition holds.
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> condition)
        : WaitAwaiter{RoutineWait{RoutineWait::Kind::Until, 0, {}, std::move(condition)}} {}
};

}  // namespace curbside
