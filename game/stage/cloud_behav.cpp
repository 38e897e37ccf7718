/*
 * Fills a local box with randomly chosen clouds, then tries to add one each time a cooldown ends.
 * `spawn` is the gate between `Update` and the `Cooldown` routine, and `cloud_count_cur` is the
 * limit that both ways of spawning share.
 */
#include "game/stage/cloud_behav.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"

namespace game {

namespace {
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr int kFirstTemplate = 1;
constexpr int kTemplateCount = 3;
constexpr int kFillMode = 1;
constexpr int kEntryMode = 0;
} // namespace

void cloud_behav::ReseedFromClock() {
    // Through a 64-bit integer so a very long session wraps instead of overflowing.
    const auto ms = static_cast<long long>(std::fabs(engine::Time::realtimeAsDouble() * kMillisecondsPerSecond));
    engine::Random::InitState(static_cast<int>(ms));
}

void cloud_behav::Awake() { ReseedFromClock(); }

void cloud_behav::Start() {
    // One call more than the cap: the last finds the box full.
    for (int i = 0; i < cloud_count_max + 1; ++i)
        spawn_cloud(kFillMode);
}

void cloud_behav::Update() {
    if (!spawn)
        return;
    StartCoroutine(Cooldown());
    // Closed until `Cooldown` opens it again. An attempt that finds the box full still uses up its
    // turn.
    spawn = false;
    spawn_cloud(kEntryMode);
}

engine::Routine cloud_behav::Cooldown() {
    co_await engine::WaitForSeconds(static_cast<float>(spawn_interval));
    spawn = true;
}

engine::GameObject *cloud_behav::Template(int k) const {
    switch (k) {
    case 1:
        return cloud_1.Get();
    case 2:
        return cloud_2.Get();
    case 3:
        return cloud_3.Get();
    default:
        return nullptr;
    }
}

void cloud_behav::spawn_cloud(int mode) {
    // This class raises the count but does not lower it, so whatever removes a cloud has to do
    // that, or no more are made once the cap is reached.
    if (cloud_count_cur >= cloud_count_max)
        return;
    // The upper bound is left out: Range(1, 4) gives 1, 2 or 3.
    const int k = engine::Random::Range(kFirstTemplate, kFirstTemplate + kTemplateCount);
    engine::GameObject *original = Template(k);
    if (!original) {
        engine::Debug::LogErrorf("cloud_behav on '{}': cloud_{} has no template", gameObject().name(), k);
        return;
    }
    engine::GameObject &cloud = engine::Instantiate(*original);
    cloud.transform().SetParent(&transform(), true);
    // Set after the parenting, so the position is read in the box's own space.
    cloud.transform().SetLocalPosition(start_cloud_pos(mode));
    new_cloud = cloud;
    ++cloud_count_cur;
}

engine::Vector3 cloud_behav::start_cloud_pos(int mode) const {
    const float x = mode == kFillMode ? engine::Random::Range(kBoxMargin, clusterx) : kEntryX;
    const float y = engine::Random::Range(kBoxMargin, clustery);
    const float z = engine::Random::Range(kBoxMargin, clusterz);
    return {x, y, z};
}

} // namespace game
