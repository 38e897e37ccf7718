/*
 * Connects a component to the engine services that run it. Enabling goes to Lifecycle, coroutines
 * to RoutineScheduler and delayed calls to DelayedCalls, while the behaviour itself keeps its
 * flags and a table of methods callable by name. Methods must be registered before Invoke can
 * schedule them, and CallMethod looks the name up afresh when it runs one.
 */
#include "engine/core/Behaviour.h"

#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
namespace {

// A function-local static is built on first use, so orders can be set during static initialisation
// of another source file.
std::unordered_map<std::string, int> &Orders() {
    static std::unordered_map<std::string, int> orders;
    return orders;
}

} // namespace

Behaviour::~Behaviour() {
    // Normally already done by destruction; this covers a behaviour freed some other way.
    Lifecycle::Forget(*this);
    // A set flag means that routines and delayed calls have already been dealt with. The null name
    // cancels the calls of every method.
    if (!destroyed_) {
        RoutineScheduler::StopAll(*this);
        DelayedCalls::Cancel(*this, nullptr);
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Before attachment only the flag is stored, since there is no object whose activity could
    // matter.
    if (IsAttached())
        Lifecycle::RefreshBehaviour(*this);
}

void Behaviour::SetExecutionOrder(const std::string &typeName, int order) { Orders()[typeName] = order; }

void Behaviour::ClearExecutionOrders() { Orders().clear(); }

int Behaviour::EffectiveExecutionOrder() const {
    auto &orders = Orders();
    // An order set by type name wins over the virtual ExecutionOrder(). With no overrides at all
    // the lookup by name is skipped.
    if (!orders.empty()) {
        auto it = orders.find(TypeName());
        if (it != orders.end())
            return it->second;
    }
    return ExecutionOrder();
}

Coroutine Behaviour::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

Coroutine Behaviour::StartCoroutine(std::string name, Routine routine) {
    if (!routine.valid())
        return {};
    // A routine needs an active object, but the enabled flag is not tested, so a disabled
    // behaviour on an active object can start one.
    if (destroyed_ || IsDestroyed() || !IsAttached() || !gameObject().activeInHierarchy()) {
        Debug::LogErrorf("StartCoroutine: {} on '{}' cannot start a routine while its object is inactive or destroyed",
                         TypeName(), this->name());
        return {};
    }
    return Coroutine(RoutineScheduler::Start(*this, std::move(name), std::move(routine)));
}

void Behaviour::StopCoroutine(const Coroutine &routine) {
    // An empty handle, such as a refused StartCoroutine returns, is ignored.
    if (routine)
        RoutineScheduler::Stop(routine.id());
}

void Behaviour::StopCoroutine(std::string_view name) { RoutineScheduler::StopNamed(*this, name); }

void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAll(*this); }

void Behaviour::RegisterMethod(const std::string &name, std::function<void()> method) {
    // Registering a name again replaces its earlier method.
    methods_[name] = std::move(method);
}

// A single call is a repeating one with rate 0, so both share the same checks.
void Behaviour::Invoke(const std::string &name, float delay) { InvokeRepeating(name, delay, 0.0f); }

void Behaviour::InvokeRepeating(const std::string &name, float time, float repeatRate) {
    if (!methods_.count(name)) {
        Debug::LogErrorf("Invoke: {} on '{}' has no method '{}'", TypeName(), this->name(), name);
        return;
    }
    if (repeatRate < 0.0f) {
        Debug::LogErrorf("InvokeRepeating: negative repeat rate for '{}' on '{}'", name, this->name());
        return;
    }
    if (destroyed_ || IsDestroyed())
        return;
    DelayedCalls::Schedule(*this, name, time, repeatRate);
}

void Behaviour::CancelInvoke() { DelayedCalls::Cancel(*this, nullptr); }

void Behaviour::CancelInvoke(const std::string &name) { DelayedCalls::Cancel(*this, &name); }

bool Behaviour::IsInvoking() const { return DelayedCalls::Pending(*this, nullptr); }

bool Behaviour::IsInvoking(const std::string &name) const { return DelayedCalls::Pending(*this, &name); }

bool Behaviour::CallMethod(const std::string &name) {
    auto it = methods_.find(name);
    if (it == methods_.end()) {
        Debug::LogErrorf("{} on '{}' has no method '{}'", TypeName(), this->name(), name);
        return false;
    }
    auto method = it->second; // the method may re-register itself
    Lifecycle::Call(*this, name.c_str(), method);
    // True says only that the method was found and handed to Lifecycle::Call.
    return true;
}

} // namespace engine
