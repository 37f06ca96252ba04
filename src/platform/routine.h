// Timed routines: C++20 coroutines owned by a component. A routine co_awaits a wait (next frame,
// seconds of game time, seconds of real time, a condition) and is resumed by the runtime's routine
// phase. Write routines as member functions or free functions taking parameters by value: a
// capturing lambda coroutine would outlive its captures.
#pragma once

#include "platform/coroutine.h"
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until } kind = Kind::NextFrame;
    float seconds = 0;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        coro::suspend_always await_transform(NextFrame) {
            wait = {RoutineWait::Kind::NextFrame, 0, {}};
            return {};
        }
        coro::suspend_always await_transform(WaitForSeconds w) {
            wait = {RoutineWait::Kind::GameSeconds, w.seconds, {}};
            return {};
        }
        coro::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = {RoutineWait::Kind::RealSeconds, w.seconds, {}};
            return {};
        }
        coro::suspend_always await_transform(WaitUntil w) {
            wait = {RoutineWait::Kind::Until, 0, std::move(w.condition)};
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

// Identifies a running routine; stale handles do nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
