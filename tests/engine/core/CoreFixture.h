// Shared fixture of the core tests: the engine fixture and a behaviour that records its callbacks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace coretest {

/// Every recorded callback as "label.Callback", in call order.
inline std::vector<std::string> &Calls() {
    static std::vector<std::string> calls;
    return calls;
}

/// Records each lifecycle callback under its label.
class Probe : public engine::Behaviour {
  public:
    Probe() = default;
    explicit Probe(std::string l) : label(std::move(l)) {}

    std::string label = "probe";
    bool failUpdate = false;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        if (failUpdate)
            throw std::runtime_error("boom");
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool p) override { Record(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { Record(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Record("Quit"); }

    void Record(const std::string &what) { Calls().push_back(label + "." + what); }
};

/// Creates an object with a labelled probe.
inline Probe &MakeProbe(const std::string &label, engine::Transform *parent = nullptr) {
    auto &go = engine::GameObject::Create(label, parent);
    return go.AddComponent<Probe>(label);
}

/// Calls recorded for one label, without the label.
inline std::vector<std::string> CallsOf(const std::string &label) {
    std::vector<std::string> out;
    for (auto &c : Calls()) {
        if (c.rfind(label + ".", 0) == 0)
            out.push_back(c.substr(label.size() + 1));
    }
    return out;
}

/// The engine fixture with scenes without files, and no recorded calls.
class CoreTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        testsupport::UseEmptyScenes();
        Calls().clear();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Calls().clear();
    }
    /// One frame of 0.02 s.
    static void Frame(int n = 1) { engine::Engine::StepFrames(n, 0.02); }
};

} // namespace coretest
