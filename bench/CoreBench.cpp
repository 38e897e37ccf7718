// Frame overhead of the engine core: many behaviours with an Update, and many routines waiting.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

// A minimal Update, so the measured time is mostly the engine's cost of calling it.
class Spinner : public engine::Behaviour {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Waiter : public engine::Behaviour {
  public:
    engine::Routine Wait() {
        // At 0.02 s a step, one wait lasts about 50,000 steps, so nearly all measured frames only
        // find the routines still waiting. The endless loop keeps their number constant.
        for (;;)
            co_await engine::WaitForSeconds(1000.0f);
    }
};

void BM_FrameWithBehaviours(benchmark::State &state) {
    engine::Engine::Reset();
    for (int i = 0; i < state.range(0); ++i)
        engine::GameObject::Create("spinner").AddComponent<Spinner>();
    // Runs outside the timed loop to keep one-time start work out of the result.
    engine::Engine::StepFrame(0.02); // the Starts
    for (auto _ : state)
        engine::Engine::StepFrame(0.02);
    // Counts one item per behaviour per frame: 100 iterations with 10,000 spinners report
    // 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000);

// All routines belong to one behaviour, so the result reflects the number of waits and not the
// number of objects.
void BM_FrameWithWaitingRoutines(benchmark::State &state) {
    engine::Engine::Reset();
    auto &waiter = engine::GameObject::Create("waiter").AddComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i)
        waiter.StartCoroutine(waiter.Wait());
    engine::Engine::StepFrame(0.02);
    for (auto _ : state)
        engine::Engine::StepFrame(0.02);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

} // namespace
