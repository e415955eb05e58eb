#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

/// A stepwise routine: a C++20 coroutine run on the main thread. Its first step runs as
/// soon as it is started; `co_await wait_seconds(s)` suspends it for s seconds of game
/// time, `co_await next_frame()` until the next frame. It ends with its component.
class Routine {
public:
    struct promise_type {
        double wait = 0;  // seconds of game time asked for by the last suspension
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    /// Runs the next step; returns the seconds it asked to wait (0: next frame).
    double resume() {
        handle_.promise().wait = 0;
        handle_.resume();
        return handle_.promise().wait;
    }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = seconds; }
    void await_resume() const noexcept {}
};

/// Suspends the routine for this many seconds of game time (scaled by the time scale).
inline WaitSeconds wait_seconds(double seconds) {
    return {seconds};
}
/// Suspends the routine until the next frame.
inline WaitSeconds next_frame() {
    return {0};
}

}  // namespace engine
