#include "game/stage/WaveSpawner.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

constexpr const char *kGroundAnimalFolder = "EnemyPrefab/My/GroundAnimal/";
constexpr const char *kFishHolder = "EnemyPrefab/My/Examples/0";
constexpr float kFishScale = 0.2f;
constexpr int kLittleFishChance = 50;
constexpr int kCompanionChance = 4; // a draw of 0..9 at most this places a companion
constexpr float kRayHeight = 2000.f;
constexpr float kRayLength = 10000.f;
constexpr int kGroundBand = 10;
constexpr int kGroundAngleRange = 30;
constexpr int kMaxMoveLength = 15;
constexpr int kMinMoveLength = 5;
constexpr int kCompanionSpread = 5;
constexpr int kFishHeightMin = 1, kFishHeightMax = 5;
constexpr const char *kSceneryTag = "sceneobj";
constexpr const char *kRockTag = "rock";
constexpr float kNavCellSize = 0.5f;
constexpr float kObstacleLid = 1.f; // below the agents' height, so nothing walks under an obstacle
constexpr float kFishBand = 5.f;
constexpr float kFishAngleRange = 40.f;
constexpr float kMinFlyLength = 4.f, kMaxFlyLength = 8.f;

std::string SkinStem(const std::string &skin) { return skin.substr(0, skin.find('.')); }

// A fish can only be shot where it leaps: a stage without a river (no fish parent) draws none, so its score basis
// holds only creatures the player can reach.
bool Fits(const MyEnemyData &a, const MySceneData &level, bool fishCanLeap) {
    return a.atk <= level.atkMax && SkinStem(a.skin) != WaveManager::kExcludedSkin && (fishCanLeap || !a.bird);
}

float PlayerYaw(const WaveManager &wave) { return wave.playerPos ? wave.playerPos->eulerAngles().y : 0.f; }

// On the home screen the weapon box covers the middle of the view, where the world origin lies: an animal created
// there starts beside the box instead, at the level's distance and 22 to 33 degrees left of the heading as its yaw
// draw (0 to 359) gives (no new draw). The left is where the view can still turn once Play is pressed; the right of
// the box lies past the view's right turning limit. Elsewhere an animal starts at the origin.
constexpr int kHomeStartNear = 22, kHomeStartSpread = 12;
constexpr float kHomeStartClimb = 1.f;

// A companion's bearing off the heading (its draw of -5 to 5): on the home screen moved out beside the weapon box,
// on the side its draw leans to.
float HomeOffset(int c) {
    if (GameManager::Instance().gameState != GameState::Menu)
        return static_cast<float>(c);
    return static_cast<float>(c < 0 ? c - kHomeStartNear : c + kHomeStartNear);
}

engine::Vector3 GroundStart(const WaveManager &wave, const MySceneData &level, int yaw) {
    if (GameManager::Instance().gameState != GameState::Menu || !wave.playerPos)
        return engine::Vector3(0.f);
    const float b = (PlayerYaw(wave) - static_cast<float>(kHomeStartNear + yaw % kHomeStartSpread)) *
                    std::numbers::pi_v<float> / 180.f;
    const engine::Vector3 p =
        wave.playerPos->position() + static_cast<float>(level.dir) * engine::Vector3(std::sin(b), 0.f, std::cos(b));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(p + engine::Vector3(0.f, kRayHeight, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit,
                                  kRayLength, engine::Physics::AllLayers) ||
        (hit.transform && hit.transform->CompareTag(kRockTag)) || hit.point.y > p.y + kHomeStartClimb)
        return engine::Vector3(0.f); // a rock or a tree top: the origin as anywhere else
    return hit.point;
}

} // namespace

// A stage walks on its scenery: every mesh under an object tagged "sceneobj" or "rock" of the stage's own scene goes
// into the mesh, which keeps the ground walkable and leaves rocks, trunks and banks as obstacles. A scene whose
// scenery gives no mesh walks on the flat rectangle of its ground.
void WaveSpawner::BuildNavMesh() {
    navMesh_.reset();
    if (engine::NavMesh::GetActive())
        return;
    engine::NavMeshBuildSettings settings;
    settings.cellSize = kNavCellSize;
    engine::NavSceneSource scenery;
    scenery.tags = {kSceneryTag, kRockTag};
    scenery.obstacleLid = kObstacleLid;
    // The stage's scene is still being built when its start point starts the spawner; the builder walks its roots.
    // The mesh comes baked beside the scene file (scripts/bake-navmeshes); ground changed since is built here.
    const engine::Scene &scene = wave_.gameObject().scene();
    std::filesystem::path baked;
    if (const std::string file = engine::SceneFile::ScenePath(scene.name()); !file.empty())
        baked = (engine::Resources::Root() / file).replace_extension(".navmesh");
    if (auto built = engine::NavMeshBuilder::LoadOrBuildScene(scene, scenery, settings, baked)) {
        engine::NavMesh::SetActive(built);
        navMesh_ = built;
        return;
    }
    const engine::Transform *ground = wave_.ground.Get();
    const int sw = wave_.sw, sh = wave_.sh;
    if (!ground || sw <= 0 || sh <= 0)
        return;
    engine::Vector3 c = ground->position();
    float x0 = c.x - sw, x1 = c.x + sw, z0 = c.z - sh, z1 = c.z + sh;
    std::vector<glm::vec3> v{{x0, c.y, z0}, {x0, c.y, z1}, {x1, c.y, z1}, {x1, c.y, z0}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    auto mesh = engine::NavMesh::Build(v, idx, settings);
    if (mesh)
        engine::NavMesh::SetActive(mesh);
    navMesh_ = mesh;
}

void WaveSpawner::ReleaseNavMesh() {
    if (navMesh_ && engine::NavMesh::GetActive() == navMesh_)
        engine::NavMesh::SetActive(nullptr);
}

const MyEnemyData *WaveSpawner::PickAnimal(const MySceneData &level) const {
    const int maxId = MyData::EnemyMaxID();
    for (int draw = 0; draw < WaveManager::kMaxPickDraws; ++draw) {
        const MyEnemyData *a = MyData::GetEnemyDataByID(engine::Random::Range(0, maxId + 1));
        if (a && Fits(*a, level, static_cast<bool>(wave_.fishParant)))
            return a;
    }
    return nullptr;
}

void WaveSpawner::InstanceEnemy() {
    const MySceneData *level = nullptr;
    try {
        level = &MyData::GetSceneDataByID(wave_.levelidChoose);
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("Init enemy: no level {}: {}", wave_.levelidChoose, e.what()));
        return;
    }
    const MySceneData &L = *level;
    levelDir_ = L.dir;
    engine::Debug::Log(fmt::format("Init enemy  动物个数 {}   场景id {}", L.count, wave_.levelidChoose));
    wave_.sumAttack = 0;
    float sum = 0;
    if (L.count > 0) {
        bool anyFits = false;
        for (const MyEnemyData &a : MyData::myenemydatas)
            anyFits = anyFits || Fits(a, L, static_cast<bool>(wave_.fishParant));
        if (!anyFits) {
            engine::Debug::LogError(fmt::format("Init enemy: no animal of the table fits level {} (atkMax {})",
                                                wave_.levelidChoose, L.atkMax));
            return;
        }
    }
    for (int i = 0; i < L.count; ++i) {
        const MyEnemyData *a = PickAnimal(L);
        if (!a) {
            engine::Debug::LogError(fmt::format("Init enemy: no animal accepted after {} draws for level {}",
                                                WaveManager::kMaxPickDraws, wave_.levelidChoose));
            break;
        }
        if (a->bird) {
            SpawnFish(*a, i, sum);
        } else {
            SpawnGroundAnimal(*a, L, sum);
        }
    }
    wave_.sumAttack = static_cast<int>(L.scorebasescale * sum);
}

void WaveSpawner::SpawnFish(const MyEnemyData &a, int &i, float &sum) {
    float share = 1.f;
    if (wave_.islittle) {
        wave_.islittle = false;
        sum += static_cast<float>(a.money);
    } else if (engine::Random::Range(0, 100) < kLittleFishChance) {
        wave_.islittle = true;
        --i; // a little fish does not use up a pick
        share = engine::Random::Range(0.5f, 1.f);
    } else {
        sum += static_cast<float>(a.money);
    }
    auto templ = engine::Resources::Load<engine::GameObject>(kFishHolder);
    const int height = engine::Random::Range(kFishHeightMin, kFishHeightMax);
    if (!templ) {
        engine::Debug::LogError(fmt::format("Init enemy: no fish holder \"{}\"", kFishHolder));
        return;
    }
    engine::GameObject &holder = engine::Instantiate(*templ);
    BirdBase *fish = holder.GetComponentInChildren<BirdBase>(true);
    if (!fish) {
        engine::Debug::LogError(fmt::format("Init enemy: fish holder \"{}\" has no BirdBase", kFishHolder));
        engine::Object::Destroy(&holder);
        return;
    }
    wave_.birdBase = fish;
    fish->fishIndex = i;
    wave_.fishes.emplace_back(fish);
    const engine::Vector3 origin = wave_.playerPos ? wave_.playerPos->position() : engine::Vector3(0.f);
    fish->SetBirdEnemyData(a.atk, a.fleeRatio, a.attackRatio, static_cast<int>(share * static_cast<float>(a.maxHp)),
                           a.id, a.size, static_cast<float>(a.attackRatio), static_cast<float>(a.fleeRatio));
    engine::Ref<WaveManager> self(&wave_);
    fish->SetBird(a, levelDir_ - kFishBand, levelDir_ + kFishBand, origin, static_cast<float>(height), kFishAngleRange,
                  kMinFlyLength, kMaxFlyLength, PlayerYaw(wave_), [self] {
                      if (self)
                          self->MainEndAction();
                  });
    holder.SetActive(false);
    holder.transform().SetLocalScale(holder.transform().localScale() * kFishScale);
}

void WaveSpawner::SpawnGroundAnimal(const MyEnemyData &a, const MySceneData &L, float &sum) {
    const std::string path = std::string(kGroundAnimalFolder) + a.name + "_fixed";
    auto templ = engine::Resources::Load<engine::GameObject>(path);
    int yaw = engine::Random::Range(0, 360);
    if (!templ) {
        engine::Debug::LogError(fmt::format("Init enemy: no template \"{}\" for animal {}", path, a.id));
        return;
    }
    engine::GameObject &go = engine::Instantiate(*templ, &wave_.transform(), true);
    go.transform().SetEulerAngles(engine::Vector3(0.f, static_cast<float>(yaw), 0.f));
    auto *animal = go.GetComponent<GroundAniBase>();
    if (!animal) {
        engine::Debug::LogError(fmt::format("Init enemy: template \"{}\" has no GroundAniBase", path));
        engine::Object::Destroy(&go);
        return;
    }
    sum += static_cast<float>(a.money);
    const engine::Vector3 origin = wave_.playerPos ? wave_.playerPos->position() : engine::Vector3(0.f);
    animal->SetEnemyData(a.atk, a.fleeRatio, a.attackRatio, a.maxHp, a.id, false, 1.f);
    animal->SetPosData(L.dir - kGroundBand, L.dir + kGroundBand, origin, PlayerYaw(wave_), kGroundAngleRange,
                       kMaxMoveLength, kMinMoveLength);
    engine::Ref<WaveManager> self(&wave_);
    animal->Init(GroundStart(wave_, L, yaw), [self] {
        if (self)
            self->MainEndAction();
    });
    if (a.big && engine::Random::Range(0, 10) <= kCompanionChance)
        SpawnCompanion(a, L, *templ);
}

void WaveSpawner::SpawnCompanion(const MyEnemyData &a, const MySceneData &L, engine::GameObject &templ) {
    const engine::Vector3 origin = wave_.playerPos ? wave_.playerPos->position() : engine::Vector3(0.f);
    for (int attempt = 0; attempt < WaveManager::kMaxCompanionTries; ++attempt) {
        float r = engine::Random::Range(L.dir - kGroundBand, L.dir + kGroundBand);
        int c = engine::Random::Range(-kCompanionSpread, kCompanionSpread);
        float b = PlayerYaw(wave_) + HomeOffset(c);
        if (b >= 360.f)
            b -= 360.f;
        if (b < 0.f)
            b += 360.f;
        float rad = b / 180.f * std::numbers::pi_v<float>;
        engine::Vector3 p = origin + engine::Vector3(r * std::sin(rad), 0.f, r * std::cos(rad));
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(p + engine::Vector3(0.f, kRayHeight, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit,
                                      kRayLength, engine::Physics::AllLayers))
            continue;
        if (hit.transform && hit.transform->CompareTag("rock"))
            continue;
        engine::GameObject &go = engine::Instantiate(templ, &wave_.transform(), true);
        float bodyscale = engine::Random::Range(0.6f, 1.f);
        go.transform().SetLocalScale(engine::Vector3(bodyscale));
        int yaw = engine::Random::Range(0, 360);
        go.transform().SetEulerAngles(engine::Vector3(0.f, static_cast<float>(yaw), 0.f));
        auto *animal = go.GetComponent<GroundAniBase>();
        if (!animal)
            return; // the main animal's creation has reported the template
        animal->SetEnemyData(a.atk, a.fleeRatio, a.attackRatio, static_cast<int>(bodyscale * a.maxHp), a.id, true,
                             bodyscale);
        animal->SetPosData(L.dir - kGroundBand, L.dir + kGroundBand, origin, PlayerYaw(wave_), kGroundAngleRange,
                           kMaxMoveLength, kMinMoveLength);
        engine::Ref<WaveManager> self(&wave_);
        animal->Init(hit.point, [self] {
            if (self)
                self->CompanionEndAction();
        });
        return;
    }
    engine::Debug::LogError(fmt::format("生成位置出去了: no place for a companion of {} after {} tries", a.name,
                                        WaveManager::kMaxCompanionTries));
}

} // namespace game
