#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeCast.h"

namespace engine {
namespace {

// Live behaviours sorted by (execution order, creation sequence); a destroyed or disabled entry is nulled and
// compacted away when no phase iterates.
struct LiveEntry {
    int order;
    uint64_t seq;
    Behaviour *b;
};

// Delays are given in float seconds; the slack makes 0.1f count as over after five frames of 0.02 s.
constexpr double kTimeSlack = 1e-6;

bool Before(const LiveEntry &a, const LiveEntry &b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; }

struct PendingDestroy {
    Ref<Object> target;
    double due;
};

// One ordered list of live behaviours: sorted by (execution order, creation sequence); an entry that goes is
// nulled (a hole) and compacted away, and one that comes while a phase iterates waits in `added`, when no phase
// iterates.
struct LiveList {
    std::vector<LiveEntry> entries;
    std::vector<LiveEntry> added;
    size_t holes = 0;

    void Add(const LiveEntry &e, bool iterating) {
        if (iterating)
            added.push_back(e);
        else
            entries.insert(std::upper_bound(entries.begin(), entries.end(), e, Before), e);
    }
    void Remove(const Behaviour &b, int order, uint64_t seq) {
        LiveEntry key{order, seq, nullptr};
        // A hole left by an earlier removal may share the key: look at every entry with it.
        for (auto it = std::lower_bound(entries.begin(), entries.end(), key, Before);
             it != entries.end() && it->order == order && it->seq == seq; ++it) {
            if (it->b == &b) {
                it->b = nullptr;
                ++holes;
                return;
            }
        }
        for (auto &e : added) {
            if (e.b == &b)
                e.b = nullptr;
        }
    }
    void Tidy() {
        if (holes) {
            entries.erase(std::remove_if(entries.begin(), entries.end(), [](const LiveEntry &e) { return !e.b; }),
                          entries.end());
            holes = 0;
        }
        if (!added.empty()) {
            auto pending = std::move(added);
            added.clear();
            for (auto &e : pending) {
                if (e.b)
                    entries.insert(std::upper_bound(entries.begin(), entries.end(), e, Before), e);
            }
        }
    }
    void Clear() {
        entries.clear();
        added.clear();
        holes = 0;
    }
};

// The per-frame callbacks, each with the list of the live behaviours that may have something in it: all but those
// whose class is known to leave it empty. Bit 1 << k of a behaviour's hollow flags is callback k.
enum Callback { kUpdate, kFixedUpdate, kLateUpdate, kCallbacks };

struct State {
    std::unordered_map<const GameObject *, std::unique_ptr<GameObject>> objects;
    LiveList live;                  // every live behaviour
    LiveList callbacks[kCallbacks]; // the live behaviours each per-frame phase calls
    int iterating = 0;
    std::vector<Ref<Behaviour>> pendingStarts;
    std::vector<PendingDestroy> destroys;
    int buildDepth = 0;
    std::vector<Ref<GameObject>> built;
    uint64_t nextSeq = 1;
};

// Never freed: objects alive at exit must not reach state that static destruction already took down.
State &S() {
    static State *state = new State;
    return *state;
}

uint64_t g_liveChanges = 0;

void AddLive(Behaviour &b, int order, uint64_t seq, std::uint8_t hollow) {
    ++g_liveChanges;
    State &s = S();
    const LiveEntry e{order, seq, &b};
    const bool iterating = s.iterating > 0;
    s.live.Add(e, iterating);
    for (int k = 0; k < kCallbacks; ++k) {
        if ((hollow & (1u << k)) == 0)
            s.callbacks[k].Add(e, iterating);
    }
}

void RemoveLive(Behaviour &b, int order, uint64_t seq) {
    ++g_liveChanges;
    State &s = S();
    s.live.Remove(b, order, seq);
    for (LiveList &list : s.callbacks)
        list.Remove(b, order, seq);
}

void Tidy() {
    State &s = S();
    if (s.iterating)
        return;
    s.live.Tidy();
    for (LiveList &list : s.callbacks)
        list.Tidy();
}

// Runs `call` on every started live behaviour in order.
template <class F> void ForEachStarted(const char *what, F &&call) {
    State &s = S();
    Tidy();
    ++s.iterating;
    for (size_t i = 0; i < s.live.entries.size(); ++i) {
        Behaviour *b = s.live.entries[i].b;
        if (!b || !b->isActiveAndEnabled())
            continue;
        Lifecycle::CallFast(*b, what, [&] { call(*b); });
    }
    --s.iterating;
    Tidy();
}

void CollectTree(GameObject &root, std::vector<GameObject *> &out, std::unordered_set<GameObject *> *seen) {
    std::vector<GameObject *> stack{&root};
    while (!stack.empty()) {
        GameObject *go = stack.back();
        stack.pop_back();
        if (seen && !seen->insert(go).second)
            continue;
        out.push_back(go);
        const auto &children = go->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

} // namespace

GameObject &Lifecycle::NewObject(std::string name, Scene &scene, Transform *parent) {
    State &s = S();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject &go = *owned;
    s.objects.emplace(&go, std::move(owned));
    go.scene_ = &scene;
    go.AddComponent(std::make_unique<Transform>());
    if (s.buildDepth > 0) {
        go.building_ = true;
        s.built.emplace_back(&go);
    }
    if (parent) {
        go.transform_->parent_ = parent;
        ++Transform::parentChanges_;
        parent->children_.push_back(go.transform_);
        parent->OnChildrenChanged();
        go.transform_->MarkDirty();
    } else {
        scene.roots_.push_back(&go);
    }
    return go;
}

bool Lifecycle::Suppressed(const GameObject &go) {
    for (const GameObject *g = &go; g; g = g->ParentObject()) {
        if (g->building_)
            return true;
    }
    return go.scene_ && go.scene_->building_;
}

void Lifecycle::Refresh(const std::vector<GameObject *> &roots) {
    std::vector<GameObject *> objects;
    if (roots.size() == 1) {
        CollectTree(*roots[0], objects, nullptr);
    } else {
        std::unordered_set<GameObject *> seen;
        for (GameObject *r : roots)
            CollectTree(*r, objects, &seen);
    }
    // First everything that goes dark, then everything that wakes, in execution order.
    std::vector<Ref<Behaviour>> toDisable;
    std::vector<Ref<Behaviour>> toWake;
    for (GameObject *go : objects) {
        if (go->destroying_)
            continue;
        bool active = go->activeInHierarchy() && !Suppressed(*go);
        for (auto &c : go->components_) {
            auto *b = ComponentCast<Behaviour>(c.get());
            if (!b || b->destroyed_)
                continue;
            if (b->live_ && !(active && b->enabled_))
                toDisable.emplace_back(b);
            if (active && (!b->awoken_ || (b->enabled_ && !b->live_)))
                toWake.emplace_back(b);
        }
    }
    for (auto &ref : toDisable) {
        if (Behaviour *b = ref.Get())
            RefreshBehaviour(*b);
    }
    std::stable_sort(toWake.begin(), toWake.end(), [](const Ref<Behaviour> &a, const Ref<Behaviour> &b) {
        return a.RawUnchecked()->EffectiveExecutionOrder() < b.RawUnchecked()->EffectiveExecutionOrder();
    });
    for (auto &ref : toWake) {
        if (Behaviour *b = ref.Get())
            RefreshBehaviour(*b);
    }
}

void Lifecycle::RefreshBehaviour(Behaviour &b) {
    Ref<Behaviour> self(b);
    GameObject &go = b.gameObject();
    if (b.destroyed_ || go.destroying_)
        return;
    auto active = [&] { return self && go.activeInHierarchy() && !Suppressed(go); };
    if (b.live_ && !(active() && b.enabled_)) {
        GoDark(b);
        return;
    }
    if (!active())
        return;
    if (b.seq_ == 0)
        b.seq_ = S().nextSeq++;
    if (!b.awoken_) {
        b.awoken_ = true;
        b.order_ = b.EffectiveExecutionOrder();
        Call(b, "Awake", [&] { b.Awake(); });
        if (!self)
            return;
    }
    if (!b.live_ && b.enabled_ && active()) {
        b.live_ = true;
        AddLive(b, b.order_, b.seq_, b.hollow_);
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            S().pendingStarts.emplace_back(&b);
        }
        Call(b, "OnEnable", [&] { b.OnEnable(); });
    }
}

void Lifecycle::RunStarts() {
    State &s = S();
    // Starts may create objects whose Starts then run in the same pass.
    for (int pass = 0; pass < 64 && !s.pendingStarts.empty(); ++pass) {
        auto batch = std::move(s.pendingStarts);
        s.pendingStarts.clear();
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Behaviour> &a, const Ref<Behaviour> &b) {
            Behaviour *x = a.Get();
            Behaviour *y = b.Get();
            if (!x || !y)
                return x != nullptr && y == nullptr;
            return x->order_ < y->order_;
        });
        for (auto &ref : batch) {
            Behaviour *b = ref.Get();
            if (!b)
                continue;
            b->startQueued_ = false;
            if (b->started_)
                continue;
            if (!b->live_)
                continue; // queued again by its next OnEnable
            b->started_ = true;
            Call(*b, "Start", [b] { b->Start(); });
        }
    }
}

// Runs one per-frame callback on every started live behaviour of its list, in the order of the full list; one whose
// class turned out to leave the callback empty leaves the list.
template <void (Behaviour::*Method)()> void Lifecycle::RunPhase(int callback, const char *what) {
    static_assert(Behaviour::kHollowUpdate == 1 << kUpdate && Behaviour::kHollowFixedUpdate == 1 << kFixedUpdate &&
                  Behaviour::kHollowLateUpdate == 1 << kLateUpdate);
    State &s = S();
    Tidy();
    ++s.iterating;
    LiveList &list = s.callbacks[callback];
    for (size_t i = 0; i < list.entries.size(); ++i) {
        Behaviour *b = list.entries[i].b;
        if (!b || !b->isActiveAndEnabled() || !b->started_)
            continue;
        CallFast(*b, what, [b] { (b->*Method)(); });
        // Still the same entry means still alive (a freed behaviour's entry is nulled at once).
        if (list.entries[i].b == b && (b->hollow_ & (1u << callback)) != 0) {
            list.entries[i].b = nullptr;
            ++list.holes;
        }
    }
    --s.iterating;
    Tidy();
}

void Lifecycle::RunFixedUpdate() { RunPhase<&Behaviour::FixedUpdate>(kFixedUpdate, "FixedUpdate"); }

void Lifecycle::RunUpdate() { RunPhase<&Behaviour::Update>(kUpdate, "Update"); }

void Lifecycle::RunLateUpdate() { RunPhase<&Behaviour::LateUpdate>(kLateUpdate, "LateUpdate"); }

void Lifecycle::ForEachLive(const char *what, const std::function<void(Behaviour &)> &fn) { ForEachStarted(what, fn); }

uint64_t Lifecycle::LiveChanges() { return g_liveChanges; }

size_t Lifecycle::LiveCount() {
    Tidy();
    return S().live.entries.size() - S().live.holes;
}

void Lifecycle::LogFailure(Component &c, const char *what, const char *message) {
    Debug::LogErrorf("{} of {} on '{}' failed: {}", what, c.TypeName(), c.name(), message);
}

void Lifecycle::Call(Component &c, const char *what, const std::function<void()> &fn) { CallFast(c, what, fn); }

void Lifecycle::Forget(Behaviour &b) {
    if (b.live_) {
        b.live_ = false;
        RemoveLive(b, b.order_, b.seq_);
    }
}

void Lifecycle::GoDark(Behaviour &b) {
    b.live_ = false;
    RemoveLive(b, b.order_, b.seq_);
    RoutineScheduler::StopAll(b);
    Call(b, "OnDisable", [&b] { b.OnDisable(); });
}

void Lifecycle::TearDown(Behaviour &b) {
    if (b.destroyed_)
        return;
    b.destroyed_ = true;
    RoutineScheduler::StopAll(b);
    DelayedCalls::Cancel(b, nullptr);
    if (b.awoken_)
        Call(b, "OnDestroy", [&b] { b.OnDestroy(); });
}

// --- destruction ---

void Lifecycle::QueueDestroy(Object *obj, float delay) {
    S().destroys.push_back({Ref<Object>(obj), Time::timeAsDouble() + std::max(0.0f, delay)});
}

void Lifecycle::ProcessDestroys() {
    State &s = S();
    // OnDestroy may queue more; those due now go in the same phase.
    for (int pass = 0; pass < 64; ++pass) {
        double now = Time::timeAsDouble() + kTimeSlack;
        std::vector<Ref<Object>> due;
        auto &list = s.destroys;
        auto keep = std::stable_partition(list.begin(), list.end(),
                                          [&](const PendingDestroy &d) { return d.target && d.due > now; });
        for (auto it = keep; it != list.end(); ++it)
            due.push_back(it->target);
        list.erase(keep, list.end());
        if (due.empty())
            return;
        for (auto &ref : due) {
            if (Object *obj = ref.Get())
                DestroyNow(obj);
        }
    }
}

void Lifecycle::DestroyNow(Object *obj) {
    State &s = S();
    if (auto *go = dynamic_cast<GameObject *>(obj)) {
        if (go->destroying_)
            return;
        // Callbacks may add children to the dying tree (moving objects in or out is refused) or destroy an
        // ancestor at once, so everything is held weakly and the tree is collected again until every object in
        // it has had its OnDisable and OnDestroy.
        Ref<GameObject> self(go);
        std::vector<GameObject *> tree;
        for (int pass = 0; pass < 16; ++pass) {
            tree.clear();
            CollectTree(*go, tree, nullptr);
            std::vector<Ref<Behaviour>> behaviours;
            for (GameObject *g : tree) {
                if (g->destroying_ && pass > 0)
                    continue;
                g->destroying_ = true;
                for (auto &c : g->components_) {
                    if (auto *b = ComponentCast<Behaviour>(c.get()))
                        behaviours.emplace_back(b);
                }
            }
            if (behaviours.empty() && pass > 0)
                break;
            for (auto &ref : behaviours) {
                if (Behaviour *b = ref.Get(); b && b->live_)
                    GoDark(*b);
            }
            for (auto &ref : behaviours) {
                if (Behaviour *b = ref.Get())
                    TearDown(*b);
            }
            if (!self)
                return; // an ancestor went at once meanwhile, and this tree with it
        }
        tree.clear();
        CollectTree(*go, tree, nullptr);
        // Unlink the top of the tree from its parent or scene.
        Transform &t = go->transform();
        if (Transform *parent = t.parent_) {
            auto &siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            t.parent_ = nullptr;
            ++Transform::parentChanges_;
            if (!parent->gameObject().destroying_)
                parent->OnChildrenChanged();
        } else {
            auto &roots = go->scene_->roots_;
            roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
        }
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
            GameObject *g = *it;
            for (auto &c : g->components_)
                c->MarkDestroyed();
            g->MarkDestroyed();
        }
        for (auto it = tree.rbegin(); it != tree.rend(); ++it)
            s.objects.erase(*it);
        return;
    }
    auto *c = dynamic_cast<Component *>(obj);
    if (!c)
        return;
    GameObject &go = c->gameObject();
    if (c == &go.transform()) {
        Debug::LogErrorf("Cannot destroy the Transform of '{}'; destroy the GameObject instead", go.name());
        return;
    }
    Ref<Component> self(c);
    if (auto *b = ComponentCast<Behaviour>(c)) {
        if (b->destroyed_)
            return;
        if (b->live_)
            GoDark(*b);
        if (!self)
            return; // its object went at once meanwhile
        TearDown(*b);
        if (!self)
            return;
    }
    if (go.destroying_)
        return; // the object is on its way out and takes the component along
    auto &list = go.components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto &p) { return p.get() == c; });
    if (it == list.end())
        return;
    c->MarkDestroyed();
    list.erase(it);
}

void Lifecycle::DestroySceneObjects(Scene &scene) {
    // Objects made by OnDestroy callbacks land in the same scene; sweep until empty.
    for (int pass = 0; pass < 64 && !scene.roots_.empty(); ++pass) {
        auto roots = scene.roots_;
        for (GameObject *root : roots) {
            if (std::find(scene.roots_.begin(), scene.roots_.end(), root) != scene.roots_.end())
                DestroyNow(root);
        }
    }
}

// --- building ---

void Lifecycle::BeginBuild() { ++S().buildDepth; }

void Lifecycle::EndBuild() {
    State &s = S();
    if (s.buildDepth == 0 || --s.buildDepth > 0)
        return;
    auto built = std::move(s.built);
    s.built.clear();
    std::vector<GameObject *> roots;
    for (auto &ref : built) {
        if (GameObject *go = ref.Get())
            go->building_ = false;
    }
    for (auto &ref : built) {
        if (GameObject *go = ref.Get())
            roots.push_back(go);
    }
    if (!roots.empty())
        Refresh(roots);
}

void Lifecycle::ResetAll() {
    State &s = S();
    // Only objects that OnDestroy callbacks kept making past every sweep of the scenes are left here.
    if (!s.objects.empty())
        Debug::LogErrorf("Engine reset: {} objects were still being made by OnDestroy callbacks; freed without "
                         "OnDestroy",
                         s.objects.size());
    s.objects.clear();
    s.live.Clear();
    for (LiveList &list : s.callbacks)
        list.Clear();
    s.pendingStarts.clear();
    s.destroys.clear();
    s.buildDepth = 0;
    s.built.clear();
}

} // namespace engine
