// A component with lifecycle callbacks, routines and delayed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

/// A component the frame loop drives. Override the callbacks you need; every callback's exceptions are caught and
/// logged with the object's name.
///
/// Lifecycle: Awake when the object is first active (at creation, load or first activation); OnEnable/OnDisable on
/// every change of effective activity (object active in hierarchy and `enabled`); Start once, before the first
/// Update; OnDestroy when destroyed (only for behaviours that were awoken).
class Behaviour : public Component {
  public:
    Behaviour() = default;
    ~Behaviour() override;

    /// The own enabled flag.
    bool enabled() const { return enabled_; }
    /// Enables or disables; runs OnEnable/OnDisable when the effective state changes.
    void SetEnabled(bool enabled);
    /// True when enabled and the object is active in hierarchy (and its OnEnable has run).
    bool isActiveAndEnabled() const { return live_; }

    /// Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// The per-frame callbacks; one a class leaves empty is learned at its first call and passed by afterwards.
    virtual void Update() { hollow_ |= kHollowUpdate; }
    virtual void FixedUpdate() { hollow_ |= kHollowFixedUpdate; }
    virtual void LateUpdate() { hollow_ |= kHollowLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Application notifications, sent to every active behaviour.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

    /// Physics callbacks; called by the physics area.
    virtual void OnTriggerEnter(Collider &other) { (void)other; }
    virtual void OnTriggerStay(Collider &other) { (void)other; }
    virtual void OnTriggerExit(Collider &other) { (void)other; }
    virtual void OnCollisionEnter(Collision &collision) { (void)collision; }
    virtual void OnCollisionStay(Collision &collision) { (void)collision; }
    virtual void OnCollisionExit(Collision &collision) { (void)collision; }

    /// Order of this type's callbacks among other types in one phase (lower first; default 0). A registered order
    /// (SetExecutionOrder) for the type name wins over this.
    virtual int ExecutionOrder() const { return 0; }
    /// Registers the execution order of a type by its TypeName().
    static void SetExecutionOrder(const std::string &typeName, int order);
    /// Forgets every registered execution order.
    static void ClearExecutionOrders();
    /// The order in effect for this behaviour.
    int EffectiveExecutionOrder() const;

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait. Refused (logged) when the
    /// object is inactive or destroyed. The routine stops when this behaviour is disabled or destroyed, and when the
    /// object whose member it (or a routine it awaits) is gets destroyed.
    Coroutine StartCoroutine(Routine routine);
    /// Starts a routine under a name that StopCoroutine(name) can stop.
    Coroutine StartCoroutine(std::string name, Routine routine);
    /// Stops one routine.
    void StopCoroutine(const Coroutine &routine);
    /// Stops every routine started under this name.
    void StopCoroutine(std::string_view name);
    /// Stops every routine of this behaviour.
    void StopAllCoroutines();

    /// Registers a method callable by name through Invoke/InvokeRepeating (replaces one of the same name).
    void RegisterMethod(const std::string &name, std::function<void()> method);
    /// Calls the named method after `delay` s of game time (in the delayed-call phase).
    void Invoke(const std::string &name, float delay);
    /// Calls the named method after `time` s of game time, then every `repeatRate` s.
    void InvokeRepeating(const std::string &name, float time, float repeatRate);
    /// Cancels every pending delayed call of this behaviour.
    void CancelInvoke();
    /// Cancels the pending delayed calls of one method.
    void CancelInvoke(const std::string &name);
    /// True when some delayed call of this behaviour is pending.
    bool IsInvoking() const;
    /// True when a delayed call of this method is pending.
    bool IsInvoking(const std::string &name) const;
    /// Calls a registered method now; false (and a logged error) when none has this name.
    bool CallMethod(const std::string &name);

  private:
    friend class Lifecycle;
    friend class GameObject;
    bool enabled_ = true;
    bool destroyed_ = false;
    int order_ = 0;
    uint64_t seq_ = 0;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    /// The per-frame callbacks of this behaviour that are the empty ones above (a class that overrides one never
    /// reaches them, not even through its base, since nothing calls them explicitly).
    enum : std::uint8_t { kHollowUpdate = 1, kHollowFixedUpdate = 2, kHollowLateUpdate = 4 };
    std::uint8_t hollow_ = 0;
    std::map<std::string, std::function<void()>, std::less<>> methods_;
};

} // namespace engine
