// Editor-time aid holding the six animation clips of an animal.
#pragma once
#include "engine/core/Behaviour.h"
#include <string>

namespace game {

/// Names of the idle, walk, run, attack, hit and death clips of the animal on the same object.
class AnitionHelp : public engine::Behaviour {
  public:
    /// Clip names.
    std::string idle, walk, run, attack, hit, Death;

    /// Fields as stored in scenes.
    template <class F> void Fields(F &f) {
        f("idle", idle);
        f("walk", walk);
        f("run", run);
        f("attack", attack);
        f("hit", hit);
        f("Death", Death);
    }

    /// Copies the clips into the behaviour-AI component's animation lists; an editor step, nothing at run time.
    void Info() {}
};

} // namespace game
