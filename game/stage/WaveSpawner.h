// The spawner's creation of a level's creatures (ground animals with their companions, fish) and of the stage's
// walkable mesh.
#pragma once

#include <memory>

namespace engine {
class GameObject;
class NavMesh;
} // namespace engine

namespace game {

class WaveManager;
struct MyEnemyData;
struct MySceneData;

/// Creates the creatures of the spawner's level and sets its score basis; owned by the spawner.
class WaveSpawner {
  public:
    explicit WaveSpawner(WaveManager &wave) : wave_(wave) {}
    WaveSpawner(const WaveSpawner &) = delete;
    WaveSpawner &operator=(const WaveSpawner &) = delete;

    /// Builds the stage's navigation mesh from its scenery (else its ground rectangle) unless one is active.
    void BuildNavMesh();
    /// Clears the active mesh when it is the one this stage built, so the next stage builds its own.
    void ReleaseNavMesh();
    /// Creates the level's creatures and sets the score basis.
    void InstanceEnemy();

  private:
    const MyEnemyData *PickAnimal(const MySceneData &level) const;
    void SpawnFish(const MyEnemyData &a, int &i, float &sum);
    void SpawnGroundAnimal(const MyEnemyData &a, const MySceneData &level, float &sum);
    void SpawnCompanion(const MyEnemyData &a, const MySceneData &level, engine::GameObject &templ);

    WaveManager &wave_;
    /// The navigation mesh this stage built (none when one was already active).
    std::shared_ptr<engine::NavMesh> navMesh_;
    float levelDir_ = 0;
};

} // namespace game
