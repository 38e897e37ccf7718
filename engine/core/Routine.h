// Routines: C++20 coroutines run by the frame loop, and the waits they await.
//
//   Routine Fire() { Shoot(); co_await WaitForSeconds(0.1f); Shoot(); }
//   StartCoroutine(Fire());   // runs at once up to the first wait
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

class RoutineTask;

/// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedUpdate, Until, While };

/// The return type of a routine body. Lazy: it runs only when started (StartCoroutine) or awaited by another routine.
class [[nodiscard]] Routine {
  public:
    /// Coroutine promise; internal.
    struct promise_type {
        /// The task that drives this routine (set when started or awaited).
        RoutineTask *task = nullptr;
        /// The routine that awaits this one, resumed when this one finishes.
        std::coroutine_handle<> continuation;
        /// An exception that escaped the body.
        std::exception_ptr exception;
        /// Liveness of the engine object whose member this routine is; the routine never resumes once it is gone.
        std::shared_ptr<ObjectLife> bodyLife;

        promise_type() = default;
        /// Made with the routine's arguments; a member routine's first one is its object.
        template <class Self, class... Args> explicit promise_type(Self &self, Args &...) {
            // remove_cvref: GCC deduces Self as a reference type here.
            if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>)
                bodyLife = self.Life();
        }
        /// False once the object this routine belongs to has been destroyed.
        bool BodyAlive() const noexcept { return !bodyLife || bodyLife->alive; }

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        /// Hands control back to the awaiting routine, if any.
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine &&other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine &operator=(Routine &&other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine &) = delete;
    Routine &operator=(const Routine &) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    /// True when this holds a routine body.
    bool valid() const { return static_cast<bool>(handle_); }
    /// The coroutine handle (still owned by this Routine).
    Handle handle() const { return handle_; }
    /// Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine runs it nested: the awaiting routine continues when it finishes.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };
    Awaiter operator co_await() &noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() &&noexcept { return Awaiter{handle_}; }

  private:
    Handle handle_;
};

/// Handle of a started routine, for StopCoroutine and for awaiting it from another routine.
class Coroutine {
  public:
    Coroutine() = default;
    explicit Coroutine(uint64_t id) : id_(id) {}
    /// True while the routine has not finished or been stopped.
    bool IsRunning() const;
    /// Id of the routine (0 for none).
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const Coroutine &) const = default;

    /// Awaiting a started routine waits until it finishes (checked once a frame).
    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

  private:
    uint64_t id_ = 0;
};

namespace detail {
/// Records the wait of the routine suspending at `h`.
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate);
/// The same for a wait without a predicate.
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds = 0);
} // namespace detail

/// Waits `seconds` of game (scaled) time; at least until the next frame.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real (unscaled) time; at least until the next frame.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::SecondsRealtime, seconds); }
    void await_resume() const noexcept {}
};

/// Waits until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

/// Waits until the end-of-frame phase (after rendering) of this frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

/// Waits until after the FixedUpdate calls of the next fixed step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::FixedUpdate); }
    void await_resume() const noexcept {}
};

/// A predicate a wait takes: a named one, or a temporary without destructors. GCC 12 destroys a temporary written
/// inside a co_await twice, so a lambda capturing a std::string or a Ref is named first:
/// `auto ready = [this, name] { ... }; co_await WaitUntil(ready);`.
template <class F>
concept WaitPredicate = std::is_constructible_v<std::function<bool()>, F> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

/// Waits until the predicate is true (checked once a frame in the routine phase, from the next frame on).
struct WaitUntil {
    template <WaitPredicate F> explicit WaitUntil(F &&p) : predicate(std::forward<F>(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h, WaitKind::Until, 0, std::move(predicate)); }
    void await_resume() const noexcept {}
};

/// Waits while the predicate is true (checked once a frame in the routine phase, from the next frame on).
struct WaitWhile {
    template <WaitPredicate F> explicit WaitWhile(F &&p) : predicate(std::forward<F>(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h, WaitKind::While, 0, std::move(predicate)); }
    void await_resume() const noexcept {}
};

} // namespace engine
