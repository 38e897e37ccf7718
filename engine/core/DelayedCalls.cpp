#include "engine/core/DelayedCalls.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Call {
    Behaviour *owner;
    std::shared_ptr<ObjectLife> life;
    std::string name;
    double due;
    double rate;
    uint64_t seq;
    bool cancelled = false;
};

struct State {
    std::vector<Call> calls;
    uint64_t nextSeq = 1;
};

// Never freed: objects alive at exit must not reach state that static destruction already took down.
State &S() {
    static State *state = new State;
    return *state;
}

// Delays are given in float seconds; the slack makes 0.1f count as over after five frames of 0.02 s.
constexpr double kTimeSlack = 1e-6;

} // namespace

void DelayedCalls::Schedule(Behaviour &owner, const std::string &name, float delay, float rate) {
    State &s = S();
    s.calls.push_back({&owner, owner.Life(), name, Time::timeAsDouble() + std::max(0.0f, delay),
                       static_cast<double>(rate), s.nextSeq++});
}

void DelayedCalls::Cancel(const Behaviour &owner, const std::string *name) {
    for (auto &c : S().calls) {
        if (c.owner == &owner && (!name || c.name == *name))
            c.cancelled = true;
    }
}

bool DelayedCalls::Pending(const Behaviour &owner, const std::string *name) {
    for (auto &c : S().calls) {
        if (!c.cancelled && c.owner == &owner && c.life->alive && (!name || c.name == *name))
            return true;
    }
    return false;
}

void DelayedCalls::RunDue() {
    State &s = S();
    double now = Time::timeAsDouble() + kTimeSlack;
    // Due calls in due order (then scheduling order); calls scheduled meanwhile wait for the next frame.
    std::vector<std::pair<double, uint64_t>> order;
    for (auto &c : s.calls) {
        if (!c.cancelled && c.life->alive && c.due <= now)
            order.emplace_back(c.due, c.seq);
    }
    std::sort(order.begin(), order.end());
    for (auto &[when, seq] : order) {
        auto it = std::find_if(s.calls.begin(), s.calls.end(), [seq = seq](const Call &c) { return c.seq == seq; });
        if (it == s.calls.end() || it->cancelled || !it->life->alive)
            continue;
        Behaviour *owner = it->owner;
        std::string name = it->name;
        if (it->rate > 0) {
            it->due += it->rate;
        } else {
            it->cancelled = true;
        }
        owner->CallMethod(name);
    }
    s.calls.erase(
        std::remove_if(s.calls.begin(), s.calls.end(), [](const Call &c) { return c.cancelled || !c.life->alive; }),
        s.calls.end());
}

void DelayedCalls::ResetAll() { S().calls.clear(); }

} // namespace engine
