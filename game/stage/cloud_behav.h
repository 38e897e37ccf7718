// The cloud spawner on a sky object: fills its box with clouds at start, then sends a new one in at intervals.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Keeps up to `cloud_count_max` clouds drifting through a box in its own space.
class cloud_behav : public engine::Behaviour {
  public:
    /// Local x where a cloud sent in after the start enters the box.
    static constexpr float kEntryX = 10.f;
    /// Lowest local coordinate of a cloud placed in the box.
    static constexpr float kBoxMargin = 1.f;

    /// The three cloud templates, picked at random.
    engine::Ref<engine::GameObject> cloud_1, cloud_2, cloud_3;
    /// Size of the cloud box in local space, from 0 to the value on each axis.
    float clusterx = 0.f, clustery = 0.f, clusterz = 0.f;
    /// Most clouds alive at once.
    int cloud_count_max = 10;
    /// Clouds alive now.
    int cloud_count_cur = 0;
    /// Seconds of game time between two clouds sent in.
    int spawn_interval = 3;
    /// A new cloud is due.
    bool spawn = true;
    /// The cloud made last.
    engine::Ref<engine::GameObject> new_cloud;

    const char *TypeName() const override { return "cloud_behav"; }

    template <class F> void Fields(F &f) {
        f("cloud_1", cloud_1);
        f("cloud_2", cloud_2);
        f("cloud_3", cloud_3);
        f("clusterx", clusterx);
        f("clustery", clustery);
        f("clusterz", clusterz);
        f("cloud_count_max", cloud_count_max);
        f("cloud_count_cur", cloud_count_cur);
        f("spawn_interval", spawn_interval);
        f("spawn", spawn);
    }

    /// Restarts the engine's random generator from the clock (milliseconds since start-up), as every cloud and
    /// spawner does when it comes up.
    static void ReseedFromClock();

    /// Makes one cloud when the box has room: mode 1 anywhere in the box, else at its entry side.
    void spawn_cloud(int mode);
    /// A local position for a new cloud (mode 1: a random x in the box, else the entry x).
    engine::Vector3 start_cloud_pos(int mode) const;
    /// The template picked by a draw of 1, 2 or 3.
    engine::GameObject *Template(int k) const;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine Cooldown();
};

} // namespace game
