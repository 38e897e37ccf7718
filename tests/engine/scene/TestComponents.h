// Component types the scene tests load, copy and dump.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/support/EngineFixture.h"

namespace scenetest {

/// Lifecycle calls in order, as "<label> <callback>".
inline std::vector<std::string> &Calls() {
    static std::vector<std::string> calls;
    return calls;
}

enum class Mood { Calm = 0, Angry = 3 };

/// A plain struct with fields, nested in a component.
struct Stats {
    int hp = 10;
    std::vector<float> weights;
    template <class F> void Fields(F &f) {
        f("hp", hp);
        f("weights", weights);
    }
};

/// A behaviour with a field of every kind; records its lifecycle and what it saw in Awake.
class Probe : public engine::Behaviour {
  public:
    std::string label = "probe";
    int count = 0;
    double weight = 0;
    bool flag = false;
    engine::Vector3 offset{0.0f};
    engine::Quaternion turn{1, 0, 0, 0};
    engine::Color tint = engine::Color::white;
    engine::Rect area;
    Mood mood = Mood::Calm;
    std::vector<std::string> words;
    Stats stats;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> buddy;
    engine::Ref<engine::Transform> anchor;
    std::vector<engine::Ref<engine::GameObject>> group;
    engine::Ref<engine::GameObject> prefab;
    std::shared_ptr<engine::TextAsset> text;

    /// What Awake saw of `target` (its name and whether it already had its Probe).
    std::string seenInAwake;

    template <class F> void Fields(F &f) {
        f("label", label);
        f("count", count);
        f("weight", weight);
        f("flag", flag);
        f("offset", offset);
        f("turn", turn);
        f("tint", tint);
        f("area", area);
        f("mood", mood);
        f("words", words);
        f("stats", stats);
        f("target", target);
        f("buddy", buddy);
        f("anchor", anchor);
        f("group", group);
        f("prefab", prefab);
        f("text", text);
    }

    void Awake() override {
        Calls().push_back(label + " Awake");
        if (engine::GameObject *t = target.Get()) {
            seenInAwake = t->name() + (t->GetComponent<Probe>() ? " with probe" : " without probe");
        }
    }
    void OnEnable() override { Calls().push_back(label + " OnEnable"); }
    void Start() override { Calls().push_back(label + " Start"); }
};

/// A subclass that adds a field.
class FastProbe : public Probe {
  public:
    float speed = 1;
    template <class F> void Fields(F &f) {
        Probe::Fields(f);
        f("speed", speed);
    }
};

/// A component without fields.
class Marker : public engine::Component {};

/// The booted engine on the test content folder, test types registered.
inline void SetUpWorld() {
    engine::Resources::SetRoot(WILDSHOT_TEST_DIR "/content");
    testsupport::BootEngine();
    engine::ComponentRegistry::Register<Probe>("Probe");
    engine::ComponentRegistry::Register<FastProbe>("FastProbe");
    engine::ComponentRegistry::Register<Marker>("Marker");
    engine::EnumNames<Mood>::Set({{"Calm", 0}, {"Angry", 3}});
    Calls().clear();
}

inline void TearDownWorld() {
    engine::Engine::Reset();
    engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
}

} // namespace scenetest
