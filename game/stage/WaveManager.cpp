/*
 * Fills a stage with ground animals and fish, lets the fish leap, sends ride targets in bursts and
 * ends the stage when an attack lands. M_Start is the entry: it takes the player's point and the
 * level, makes a navigation mesh and calls InstanceEnemy, which also sums the score basis
 * sumAttack. Ground animals become children of this object, while fish wait inactive in the fishes
 * list until Update launches them. The Load methods start routines that place pooled targets at
 * the duck anchor or in the fly area, both of which are read from GameManager.
 */
#include "game/stage/WaveManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/BirdBase.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/FlyAnimal.h"
#include "game/stage/GameManager.h"
#include "game/stage/GameState.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/IEnemyInfo.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/OpponentKuaiting_JIUPING.h"
#include "game/stage/PlayerPointReset.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/Qiqiu2.h"
#include "game/stage/RiverSurfaceCheck.h"
#include "game/stage/StageRules.h"
#include "game/stage/Tongzi.h"
#include "game/stage/Wurenji.h"

namespace game {

namespace {

constexpr const char *kGroundAnimalFolder = "EnemyPrefab/My/GroundAnimal/";
constexpr const char *kFishHolder = "EnemyPrefab/My/Examples/0";
constexpr float kFishScale = 0.2f;
constexpr int kLittleFishChance = 50;
constexpr int kCompanionChance = 4; // a draw of 0..9 at most this places a companion
// The placing ray starts 2000 above the player's height and is 10000 long, so it finds ground down
// to 8000 below the player.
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
constexpr float kJumpDepthMin = -0.15f, kJumpDepthMax = -0.02f;
constexpr float kLookAsideMin = -0.2f, kLookAsideMax = 0.5f;
constexpr float kJumpGapMin = 0.2f, kJumpGapMax = 0.3f;
// Ride bursts.
constexpr float kBurstGapMin = 0.1f, kBurstGapMax = 0.2f;
constexpr float kWaveGapMin = 10.f, kWaveGapMax = 15.f;
constexpr float kFirstWait = 0.01f;
// Random::Range on whole numbers leaves out its upper bound, so x runs from -5 to 0 and z from -10
// to 8. The counts below work the same way: 1 to 6 ducks, 2 to 6 barrels, 2 or 3 crates.
constexpr int kAnchorXMin = -5, kAnchorXMax = 1;
constexpr int kAnchorZMin = -10, kAnchorZMax = 9;
constexpr int kDucksMin = 1, kDucksMax = 7;
constexpr float kDuckYMin = -0.7f, kDuckYMax = -0.71f;
constexpr int kBarrelsMin = 2, kBarrelsMax = 7;
constexpr float kBarrelYMin = -0.2f, kBarrelYMax = -0.1f;
constexpr int kCratesMin = 2, kCratesMax = 4;
constexpr float kCrateYMin = 10.f, kCrateYMax = 15.f;
constexpr int kBalloonsMin = 2, kBalloonsMax = 7;
constexpr float kBalloonYMin = 0.5f, kBalloonYMax = 1.9f;
constexpr int kBirdsMin = 3, kBirdsMax = 7;
constexpr float kBirdXDiv = 120.f, kBirdYDiv = 7.f, kBirdYScale = 60.f, kBirdYLow = -5.f, kBirdZ = -2.f;
constexpr float kBirdGapMin = 0.2f, kBirdGapMax = 1.f;
const engine::Vector3 kBirdScale{0.05f, 0.05f, 0.03f};
const engine::Vector3 kBoardScale{0.234f, 0.31f, 0.1f};
constexpr float kBoatXFactor = -2.f / 120.f, kBoatY = -0.9f, kBoatZ = -2.f;
constexpr float kDroneXFactor = -5.f / 70.f, kDroneXMax = -0.5f, kDroneZ = -7.f;

// "deer.png" gives "deer". Without a dot, find returns npos and substr keeps the whole name.
std::string SkinStem(const std::string &skin) { return skin.substr(0, skin.find('.')); }

// A fish can only be shot where it leaps: a stage without a river (no fish parent) draws none, so its score basis
// holds only creatures the player can reach.
bool Fits(const MyEnemyData &a, const MySceneData &level, bool fishCanLeap) {
    return a.atk <= level.atkMax && SkinStem(a.skin) != WaveManager::kExcludedSkin && (fishCanLeap || !a.bird);
}

bool IsScenery(const engine::GameObject &go) {
    // The tag may sit on any ancestor, so tagging the root of a group covers the meshes below it.
    for (const engine::Transform *t = &go.transform(); t; t = t->parent())
        if (t->CompareTag(kSceneryTag) || t->CompareTag(kRockTag))
            return true;
    return false;
}

// A stage walks on its scenery: every mesh under an object tagged "sceneobj" or "rock" of the stage's own scene goes
// into the builder, which keeps the ground walkable and leaves rocks, trunks and banks as obstacles. A scene whose
// scenery gives no mesh walks on the flat rectangle of its ground.
std::shared_ptr<engine::NavMesh> EnsureNavMesh(const engine::GameObject &stage, const engine::Transform *ground, int sw,
                                               int sh) {
    // A mesh that is already active is kept. The null result tells the caller that this stage owns
    // none, so OnDestroy leaves that mesh alone.
    if (engine::NavMesh::GetActive())
        return nullptr;
    engine::NavMeshBuildSettings settings;
    settings.cellSize = kNavCellSize;
    engine::NavMeshBuilder builder;
    // The stage's scene is still being built when its start point starts the spawner: walk its roots directly.
    std::vector<engine::Transform *> pending;
    for (engine::GameObject *root : stage.scene().GetRootGameObjects())
        if (root->activeSelf())
            pending.push_back(&root->transform());
    // The stack takes the place of recursion. An inactive object is not pushed, which keeps its
    // whole subtree out of the mesh.
    while (!pending.empty()) {
        engine::Transform *t = pending.back();
        pending.pop_back();
        for (engine::Transform *child : t->children())
            if (child->gameObject().activeSelf())
                pending.push_back(child);
        engine::GameObject &go = t->gameObject();
        auto *filter = go.GetComponent<engine::MeshFilter>();
        auto mesh = filter && IsScenery(go) ? filter->DrawnMesh() : nullptr;
        if (!mesh)
            continue;
        // The triangles of all submeshes share one vertex array, so they can go to the builder as
        // a single index list.
        std::vector<int> indices;
        for (int sub = 0; sub < mesh->subMeshCount(); ++sub)
            for (uint32_t i : mesh->GetTriangles(sub))
                indices.push_back(static_cast<int>(i));
        builder.Add(go, mesh->vertices(), indices);
        // Meshes are surfaces, not solids: without a lid inside it the ground under a rock would stay walkable.
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const engine::Vector3 &v : mesh->vertices()) {
            // The box is measured in world space because the lid is added as bare world
            // coordinates, without an object to place it.
            const glm::vec3 w = go.transform().TransformPoint(v);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        // Scenery up to 1 high gets no lid. A rock reaching from y 2 to y 6 gets one at y 3,
        // covering the full width and depth of its box.
        if (!mesh->vertices().empty() && hi.y - lo.y > kObstacleLid) {
            const float y = lo.y + kObstacleLid;
            const engine::Vector3 lid[] = {{lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z}};
            const int quad[] = {0, 1, 2, 0, 2, 3};
            builder.Add(lid, quad);
        }
    }
    // A scene without triangles and a build that fails both fall through to the flat rectangle
    // below.
    if (builder.triangleCount() > 0) {
        if (auto built = builder.Build(settings)) {
            engine::NavMesh::SetActive(built);
            return built;
        }
    }
    if (!ground || sw <= 0 || sh <= 0)
        return nullptr;
    engine::Vector3 c = ground->position();
    // sw and sh are half sizes: a ground at x 10 with sw 50 covers x from -40 to 60.
    float x0 = c.x - sw, x1 = c.x + sw, z0 = c.z - sh, z1 = c.z + sh;
    std::vector<glm::vec3> v{{x0, c.y, z0}, {x0, c.y, z1}, {x1, c.y, z1}, {x1, c.y, z0}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    auto mesh = engine::NavMesh::Build(v, idx, settings);
    if (mesh)
        engine::NavMesh::SetActive(mesh);
    return mesh;
}

} // namespace

engine::Ref<WaveManager> WaveManager::_instance;

void WaveManager::Awake() {
    _instance = this;
    modelurl = kModelUrl;
    EventCenter::AddListener(EventTypeEnum::LoadFlyAnimal, FlyAnimalListener());
}

// Awake and OnDestroy both get the callback from here, so the one removed matches the one added.
CallBack<> WaveManager::FlyAnimalListener() { return MakeCallBack(this, &WaveManager::LoadFlyAnimal); }

void WaveManager::OnDestroy() {
    // A newer spawner may have taken _instance by now, and the old one must not clear it on its
    // way out.
    if (_instance.Get() == this)
        _instance.Reset();
    // The mesh this stage built goes with it, so the next stage builds its own.
    if (navMesh_ && engine::NavMesh::GetActive() == navMesh_)
        engine::NavMesh::SetActive(nullptr);
    // An exception from the removal is logged here and does not leave the destruction half done.
    try {
        EventCenter::RemoveListener(EventTypeEnum::LoadFlyAnimal, FlyAnimalListener());
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("WaveManager: {}", e.what()));
    }
}

void WaveManager::Start() {
    // Unset fields are reported and nothing more; the stage goes on with what it has.
    for (const std::string &field : MissingReferences())
        engine::Debug::LogError(
            fmt::format("{}: stage scene field \"{}\" is not set", gameObject().scene().name(), field));
}

std::vector<std::string> WaveManager::MissingReferences() const {
    std::vector<std::string> missing;
    auto *start = GetComponent<PlayerPointReset>();
    if (!start || start->transforms.empty())
        missing.emplace_back("PlayerPointReset.transforms");
    if (!ground)
        missing.emplace_back("WaveManager.ground");
    // The size is tested only when there is a ground, so a missing ground gives one message, not
    // two.
    if (ground && (sw <= 0 || sh <= 0))
        missing.emplace_back("WaveManager.sw/sh");
    if (!boat)
        missing.emplace_back("WaveManager.boat");
    if (!sky)
        missing.emplace_back("WaveManager.sky");
    if (!mainLight)
        missing.emplace_back("WaveManager.mainLight");
    return missing;
}

// The camera's culling mask is noted here and put back in OnDisable, so changes made to it while
// the spawner is enabled do not outlast it.
void WaveManager::OnEnable() {
    if (auto *go = engine::GameObject::Find("SceneCamera"))
        if (auto *cam = go->GetComponent<engine::Camera>())
            camcullmask = cam->cullingMask;
}

void WaveManager::OnDisable() {
    if (auto *go = engine::GameObject::Find("SceneCamera"))
        if (auto *cam = go->GetComponent<engine::Camera>())
            cam->cullingMask = camcullmask;
}

void WaveManager::M_Start(engine::Transform *pos) {
    // The order matters. Spawning reads playerPos and levelidChoose, and the mesh has to exist
    // before the animals that walk on it. Event comes last, so its listeners find the animals
    // placed and sumAttack set.
    playerPos = pos;
    levelidChoose = GameManager::Instance().NowLevel();
    navMesh_ = EnsureNavMesh(gameObject(), ground.Get(), sw, sh);
    InstanceEnemy();
    if (Event)
        Event();
}

float WaveManager::PlayerYaw() const { return playerPos ? playerPos->eulerAngles().y : 0.f; }

// Draws ids from 0 to the highest one until a row exists and fits, which gives each fitting id the
// same chance. An id without a row just costs a draw. kMaxPickDraws bounds the loop, and a null
// result makes InstanceEnemy stop picking.
const MyEnemyData *WaveManager::PickAnimal(const MySceneData &level) {
    const int maxId = MyData::EnemyMaxID();
    for (int draw = 0; draw < kMaxPickDraws; ++draw) {
        const MyEnemyData *a = MyData::GetEnemyDataByID(engine::Random::Range(0, maxId + 1));
        if (a && Fits(*a, level, static_cast<bool>(fishParant)))
            return a;
    }
    return nullptr;
}

void WaveManager::InstanceEnemy() {
    const MySceneData *level = nullptr;
    // An unknown level is reported by an exception. The row is kept through a pointer because a
    // reference could not be bound inside the try block and used after it.
    try {
        level = &MyData::GetSceneDataByID(levelidChoose);
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("Init enemy: no level {}: {}", levelidChoose, e.what()));
        return;
    }
    const MySceneData &L = *level;
    levelDir_ = L.dir;
    engine::Debug::Log(fmt::format("Init enemy  动物个数 {}   场景id {}", L.count, levelidChoose));
    sumAttack = 0;
    float sum = 0;
    if (L.count > 0) {
        // The table is searched once before drawing, so a level that nothing fits is told apart
        // from bad luck in the draws. sumAttack stays 0 then, for which SuccessPanel::StarsFor
        // gives no stars.
        bool anyFits = false;
        for (const MyEnemyData &a : MyData::myenemydatas)
            anyFits = anyFits || Fits(a, L, static_cast<bool>(fishParant));
        if (!anyFits) {
            engine::Debug::LogError(
                fmt::format("Init enemy: no animal of the table fits level {} (atkMax {})", levelidChoose, L.atkMax));
            return;
        }
    }
    // SpawnFish takes i by reference and may step it back, so the loop can place more creatures
    // than L.count.
    for (int i = 0; i < L.count; ++i) {
        const MyEnemyData *a = PickAnimal(L);
        if (!a) {
            engine::Debug::LogError(fmt::format("Init enemy: no animal accepted after {} draws for level {}",
                                                kMaxPickDraws, levelidChoose));
            break;
        }
        if (a->bird) {
            SpawnFish(*a, i, sum);
        } else {
            SpawnGroundAnimal(*a, L, sum);
        }
    }
    // The fraction is cut off: a scale of 0.5 on a sum of 1501 gives 750. SuccessPanel measures
    // the final score against this number.
    sumAttack = static_cast<int>(L.scorebasescale * sum);
}

void WaveManager::SpawnFish(const MyEnemyData &a, int &i, float &sum) {
    float share = 1.f;
    // A little fish comes as an extra. Drawing one sets islittle, and the next fish picked is then
    // a full one that clears the flag, so two little fish never come in a row. Only full fish add
    // their money to the sum.
    if (islittle) {
        islittle = false;
        sum += static_cast<float>(a.money);
    } else if (engine::Random::Range(0, 100) < kLittleFishChance) {
        islittle = true;
        --i; // a little fish does not use up a pick
        // The share cuts the hit points: 0.75 of a maximum of 100 leaves 75.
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
        // Without its BirdBase the holder could never leap, so it is removed and does not stay
        // behind in the scene.
        engine::Object::Destroy(&holder);
        return;
    }
    birdBase = fish;
    fish->fishIndex = i;
    fishes.emplace_back(fish);
    const engine::Vector3 origin = playerPos ? playerPos->position() : engine::Vector3(0.f);
    fish->SetBirdEnemyData(a.atk, a.fleeRatio, a.attackRatio, static_cast<int>(share * static_cast<float>(a.maxHp)),
                           a.id, a.size, static_cast<float>(a.attackRatio), static_cast<float>(a.fleeRatio));
    // The fish may outlive the spawner, so its attack callback tests this reference before calling
    // back.
    engine::Ref<WaveManager> self(this);
    fish->SetBird(a, levelDir_ - kFishBand, levelDir_ + kFishBand, origin, static_cast<float>(height), kFishAngleRange,
                  kMinFlyLength, kMaxFlyLength, PlayerYaw(), [self] {
                      if (self)
                          self->MainEndAction();
                  });
    // The holder waits switched off until FishComeOutStep launches it. The scale below multiplies
    // the template's own, so a template of scale 2 ends at 0.4.
    holder.SetActive(false);
    holder.transform().SetLocalScale(holder.transform().localScale() * kFishScale);
}

void WaveManager::Update() { FishComeOutStep(engine::Time::deltaTime()); }

// Launches at most one fish per call. The timer runs only while isFishComeOut is set. The early
// returns after it has run out leave it below zero, so the next frame tries again without a new
// wait.
void WaveManager::FishComeOutStep(float dt) {
    if (!isFishComeOut)
        return;
    fishComeOutTime -= dt;
    if (fishComeOutTime >= 0.f)
        return;
    // A fish whose object is gone (its scene piece destroyed) can never jump again.
    std::erase_if(fishes, [](const engine::Ref<BirdBase> &f) { return !f; });
    if (fishes.empty())
        return;
    // A stage without a river (no fish parent) keeps its fish under water without a word.
    if (!fishParant)
        return;
    if (!fishComesOutLeft1 || !fishComesOutRight1 || !fishComesOutBotton || !fishComesOutBotton2 || !fishComesOutUp ||
        !fishComesOutUp2 || !fishComeOutLookAt) {
        if (!jumpMarkersReported_)
            engine::Debug::LogError(fmt::format("{}: the fish jump markers are not set; fish stay in the water",
                                                gameObject().scene().name()));
        jumpMarkersReported_ = true;
        return;
    }
    // The list is known to hold a fish here, so the drawn index from 0 to size - 1 is valid.
    const auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(fishes.size())));
    BirdBase *fish = fishes[index].Get();
    tempFish = fish;
    engine::Transform *holder = fish->transform().parent();
    if (!holder) {
        // A fish that left its holder (killed) cannot be launched; drop it from the list.
        fishes.erase(fishes.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    // The false gives up the world pose, as the place is set in fishParant's local space just
    // below. That place is built from the markers' local positions, so the markers have to share
    // this space.
    holder->SetParent(fishParant.Get(), false);
    RiverSurfaceCheck *sensor = fish->GetComponentInChildren<RiverSurfaceCheck>(true);
    if (sensor)
        sensor->currentFish = fish;
    // A launched fish leaves the list and is not drawn again.
    fishes.erase(fishes.begin() + static_cast<std::ptrdiff_t>(index));
    // The depth is negative, so the leap starts just under the bottom marker: with the marker at y
    // 0, between -0.15 and -0.02. The sensor's water effect gets the same depth.
    const float d = engine::Random::Range(kJumpDepthMin, kJumpDepthMax);
    const engine::Vector3 bottom = fishComesOutBotton->localPosition();
    const engine::Vector3 start(
        engine::Random::Range(fishComesOutLeft1->localPosition().x, fishComesOutRight1->localPosition().x),
        bottom.y + d, engine::Random::Range(bottom.z, fishComesOutBotton2->localPosition().z));
    holder->SetLocalPosition(start);
    if (sensor)
        sensor->SetWaterEffectScale(d);
    // The look-at marker has to be moved before LookAt, which reads its world position. It takes
    // the start's local height, and its x lies from 0.2 below to 0.5 above that of the start.
    const float lookX = start.x + engine::Random::Range(kLookAsideMin, kLookAsideMax);
    const float lookZ = engine::Random::Range(fishComesOutUp2->localPosition().z, fishComesOutUp->localPosition().z);
    fishComeOutLookAt->SetLocalPosition(engine::Vector3(lookX, start.y, lookZ));
    holder->LookAt(fishComeOutLookAt->position());
    // Switched on after the place, direction and sensor are set, so the fish wakes up ready to
    // leap. The next gap is drawn only after a launch.
    holder->gameObject().SetActive(true);
    fishComeOutTime = engine::Random::Range(kJumpGapMin, kJumpGapMax);
}

void WaveManager::SpawnGroundAnimal(const MyEnemyData &a, const MySceneData &L, float &sum) {
    // An animal named "deer" is loaded from "EnemyPrefab/My/GroundAnimal/deer_fixed", so table
    // names have to match the template names.
    const std::string path = std::string(kGroundAnimalFolder) + a.name + "_fixed";
    auto templ = engine::Resources::Load<engine::GameObject>(path);
    int yaw = engine::Random::Range(0, 360);
    if (!templ) {
        engine::Debug::LogError(fmt::format("Init enemy: no template \"{}\" for animal {}", path, a.id));
        return;
    }
    // Being a child of this object is what lets GetAllEnemy find the animal and DisableAnimals
    // switch it off.
    engine::GameObject &go = engine::Instantiate(*templ, &transform(), true);
    go.transform().SetEulerAngles(engine::Vector3(0.f, static_cast<float>(yaw), 0.f));
    auto *animal = go.GetComponent<GroundAniBase>();
    if (!animal) {
        engine::Debug::LogError(fmt::format("Init enemy: template \"{}\" has no GroundAniBase", path));
        engine::Object::Destroy(&go);
        return;
    }
    // The money counts only once the animal is known to work, so a broken template does not raise
    // the score basis.
    sum += static_cast<float>(a.money);
    const engine::Vector3 origin = playerPos ? playerPos->position() : engine::Vector3(0.f);
    animal->SetEnemyData(a.atk, a.fleeRatio, a.attackRatio, a.maxHp, a.id, false, 1.f);
    animal->SetPosData(L.dir - kGroundBand, L.dir + kGroundBand, origin, PlayerYaw(), kGroundAngleRange, kMaxMoveLength,
                       kMinMoveLength);
    engine::Ref<WaveManager> self(this);
    animal->Init(engine::Vector3(0.f), [self] {
        if (self)
            self->MainEndAction();
    });
    // Draws of 0 to 4 out of 0 to 9 pass, so a big animal gets a companion half of the time. The
    // companion adds nothing to the sum.
    if (a.big && engine::Random::Range(0, 10) <= kCompanionChance)
        SpawnCompanion(a, L, *templ);
}

void WaveManager::SpawnCompanion(const MyEnemyData &a, const MySceneData &L, engine::GameObject &templ) {
    const engine::Vector3 origin = playerPos ? playerPos->position() : engine::Vector3(0.f);
    // Each try draws a new distance and direction, and fails when the ray meets nothing or meets a
    // rock. With L.dir at 60 the distance lies between 50 and 70.
    for (int attempt = 0; attempt < kMaxCompanionTries; ++attempt) {
        float r = engine::Random::Range(L.dir - kGroundBand, L.dir + kGroundBand);
        int c = engine::Random::Range(-kCompanionSpread, kCompanionSpread);
        // The offset runs from -5 to 4 degrees, so a single correction brings the yaw back into
        // one turn: 358 plus 4 is 362, which becomes 2.
        float b = PlayerYaw() + static_cast<float>(c);
        if (b >= 360.f)
            b -= 360.f;
        if (b < 0.f)
            b += 360.f;
        float rad = b / 180.f * std::numbers::pi_v<float>;
        // Yaw turns from +z towards +x, hence the sine for x and the cosine for z. At 90 degrees
        // and a distance of 60 the point lies 60 along x from the player.
        engine::Vector3 p = origin + engine::Vector3(r * std::sin(rad), 0.f, r * std::cos(rad));
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(p + engine::Vector3(0.f, kRayHeight, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit,
                                      kRayLength, engine::Physics::AllLayers))
            continue;
        if (hit.transform && hit.transform->CompareTag("rock"))
            continue;
        engine::GameObject &go = engine::Instantiate(templ, &transform(), true);
        // One draw sizes both the body and the hit points: 0.75 with a maxHp of 200 gives a
        // companion of 150.
        float bodyscale = engine::Random::Range(0.6f, 1.f);
        go.transform().SetLocalScale(engine::Vector3(bodyscale));
        int yaw = engine::Random::Range(0, 360);
        go.transform().SetEulerAngles(engine::Vector3(0.f, static_cast<float>(yaw), 0.f));
        auto *animal = go.GetComponent<GroundAniBase>();
        if (!animal)
            return; // the main animal's creation has reported the template
        animal->SetEnemyData(a.atk, a.fleeRatio, a.attackRatio, static_cast<int>(bodyscale * a.maxHp), a.id, true,
                             bodyscale);
        animal->SetPosData(L.dir - kGroundBand, L.dir + kGroundBand, origin, PlayerYaw(), kGroundAngleRange,
                           kMaxMoveLength, kMinMoveLength);
        engine::Ref<WaveManager> self(this);
        // The companion is set up with the ground point the ray found, and its attack ends the
        // stage through CompanionEndAction instead of MainEndAction.
        animal->Init(hit.point, [self] {
            if (self)
                self->CompanionEndAction();
        });
        return;
    }
    engine::Debug::LogError(
        fmt::format("生成位置出去了: no place for a companion of {} after {} tries", a.name, kMaxCompanionTries));
}

// Looks at direct children, where the ground animals hang. Fish holders are created without this
// parent, so they are not in the result.
std::vector<engine::GameObject *> WaveManager::GetAllEnemy() const {
    std::vector<engine::GameObject *> out;
    for (engine::Transform *child : transform().children())
        if (child->GetComponent<IEnemyInfo>())
            out.push_back(&child->gameObject());
    return out;
}

// Both loops walk a copy of the child list, because switching an object off can run code that
// moves or removes children.
void WaveManager::DisableAnimals() {
    if (fishParant)
        for (engine::Transform *child : std::vector<engine::Transform *>(fishParant->children()))
            child->gameObject().SetActive(false);
    for (engine::Transform *child : std::vector<engine::Transform *>(transform().children()))
        child->gameObject().SetActive(false);
}

// ---- ride bursts ------------------------------------------------------------------------------------------------

void WaveManager::SetFlyAnimalArea(engine::Transform *t) {
    if (!t)
        return;
    t->SetParent(boat.Get(), true);
    t->SetLocalPosition(kFlyAreaPosition);
    // This scale also sets the field for flying targets: FlyAreaSize reads it as width and height.
    t->SetLocalScale(kFlyAreaScale);
}

void WaveManager::SetDuckAnimalArea(engine::Transform *t) {
    if (!t)
        return;
    // The true keeps the anchor's world rotation and scale; only its place on the boat is set.
    t->SetParent(boat.Get(), true);
    t->SetLocalPosition(kDuckAnchorPosition);
}

void WaveManager::LoadDuck() { StartCoroutine(DuckStream()); }
void WaveManager::LoadTongzi() { StartCoroutine(TongziStream()); }

void WaveManager::LoadQIQIU() {
    isLoadNangua = true;
    StartCoroutine(QiqiuBurst());
}

void WaveManager::LoadQIQIU2() {
    isLoadqiqiu = true;
    StartCoroutine(Qiqiu2Burst());
}

void WaveManager::LoadFlyAnimal() {
    // The flag stays set until FlyAnimalBurst ends and clears it.
    loadFlyAnimal = true;
    StartCoroutine(FlyAnimalBurst());
}

void WaveManager::Loadwurenji() { StartCoroutine(BoatBurst(kDrone)); }

void WaveManager::LoadDirenkuaiting() {
    loadkuaiting = true;
    StartCoroutine(BoatBurst(kSpeedboat));
}

void WaveManager::LoadDirenkuaiting_jiuping() { StartCoroutine(BoatBurst(kBottleBoat)); }

bool WaveManager::ReportMissing(const engine::Ref<engine::GameObject> &templ, const char *field) {
    if (templ)
        return false;
    // insert tells whether the name is new, so a stream that asks for the same template again logs
    // it once.
    if (reportedMissing_.insert(field).second)
        engine::Debug::LogError(fmt::format("ride burst: the stage controller has no template \"{}\"", field));
    return true;
}

// Hangs a pooled target on the anchor just long enough to turn localPos into a place in the world.
// Null means that nothing was placed, because the template or the anchor is unset or the pool gave
// no object.
engine::GameObject *WaveManager::SpawnAtDuckAnchor(const engine::Ref<engine::GameObject> &templ, const char *field,
                                                   const engine::Quaternion &rotation, engine::Vector3 localPos,
                                                   bool resetScaleAndRotation) {
    if (ReportMissing(templ, field))
        return nullptr;
    engine::Transform *anchor = GameManager::Instance().duckSpwanCenterPos.Get();
    if (!anchor) {
        if (reportedMissing_.insert("duckSpwanCenterPos").second)
            engine::Debug::LogError("ride burst: the stage controller has no duck anchor \"duckSpwanCenterPos\"");
        return nullptr;
    }
    engine::GameObject *go = GameObjectPool::Instance().CreateObject(*templ, engine::Vector3(0.f), rotation);
    if (!go)
        return nullptr;
    // The pool can hand out an object that is already listed, so it is added only when it is not
    // there yet.
    if (std::find(spwanedDuck.begin(), spwanedDuck.end(), engine::Ref<engine::GameObject>(go)) == spwanedDuck.end())
        spwanedDuck.emplace_back(go);
    engine::Transform &t = go->transform();
    t.SetParent(anchor, true);
    t.SetLocalPosition(localPos);
    // These values are relative to the anchor, and the detaching below keeps the world scale and
    // rotation that result. Callers passing false keep the rotation they gave to the pool.
    if (resetScaleAndRotation) {
        t.SetLocalScale(engine::Vector3(1.f));
        t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    }
    // The target stays where it was put while the anchor rides on with the boat.
    t.SetParent(nullptr, true);
    return go;
}

glm::vec2 WaveManager::FlyAreaSize() const {
    engine::Transform *area = GameManager::Instance().flyAnimalAREA.Get();
    // Without an area the size is zero and the bursts still compute a place, but SpawnInFlyArea
    // then refuses to use it and reports the area.
    return area ? glm::vec2(area->localScale().x, area->localScale().y) : glm::vec2(0.f);
}

// The target stays a child of the area and moves with it. Its position and scale are therefore
// multiplied by the area's own scale, which is why values as small as 0.05 are passed in.
engine::GameObject *WaveManager::SpawnInFlyArea(const engine::Ref<engine::GameObject> &templ, const char *field,
                                                const engine::Quaternion &rotation, engine::Vector3 localScale,
                                                engine::Vector3 localPos) {
    if (ReportMissing(templ, field))
        return nullptr;
    engine::Transform *area = GameManager::Instance().flyAnimalAREA.Get();
    if (!area) {
        if (reportedMissing_.insert("flyAnimalAREA").second)
            engine::Debug::LogError("ride burst: the stage controller has no fly area \"flyAnimalAREA\"");
        return nullptr;
    }
    engine::GameObject *go = GameObjectPool::Instance().CreateObject(*templ, engine::Vector3(0.f), rotation);
    if (!go)
        return nullptr;
    engine::Transform &t = go->transform();
    t.SetParent(area, false);
    t.SetLocalScale(localScale);
    t.SetLocalPosition(localPos);
    return go;
}

namespace {

float Short() { return engine::Random::Range(kBurstGapMin, kBurstGapMax); }

// Around the duck anchor: x and z are whole units, drawn in the order x, y, z.
engine::Vector3 AnchorOffset(float yMin, float yMax) {
    // Separate statements fix the order of the draws, which C++ leaves open for the arguments of a
    // call.
    const int x = engine::Random::Range(kAnchorXMin, kAnchorXMax);
    const float y = engine::Random::Range(yMin, yMax);
    const int z = engine::Random::Range(kAnchorZMin, kAnchorZMax);
    return engine::Vector3(static_cast<float>(x), y, static_cast<float>(z));
}

template <class T> T *TargetOn(engine::GameObject *go, const char *type) {
    // A null object passes through without a further message; only an object that lacks the
    // component is logged here.
    if (!go)
        return nullptr;
    T *t = go->GetComponent<T>();
    if (!t)
        engine::Debug::LogError(fmt::format("ride burst: \"{}\" has no {}", go->name(), type));
    return t;
}

} // namespace

engine::Routine WaveManager::DuckStream() {
    for (int wave = 0; wave < kStreamWaves; ++wave) {
        // Each wave draws its own number of ducks.
        const int count = engine::Random::Range(kDucksMin, kDucksMax);
        for (int i = 0; i < count; ++i) {
            GameManager &gm = GameManager::Instance();
            engine::GameObject *go = SpawnAtDuckAnchor(gm.duck, "duck", engine::Quaternion(1.f, 0.f, 0.f, 0.f),
                                                       AnchorOffset(kDuckYMin, kDuckYMax), true);
            if (auto *d = TargetOn<DuckAnimal>(go, "DuckAnimal"))
                d->SetDuckAnimal();
            // A missing template or anchor would most likely fail for the next duck too, so the
            // first failure ends the whole stream.
            if (!go)
                co_return;
            // Ducks within a wave come 0.1 to 0.2 s apart. After the last one the wait is the
            // pause of 10 to 15 s before the next wave: with 3 ducks, i at 2 takes the long
            // branch.
            co_await engine::WaitForSeconds(i + 1 < count ? Short() : engine::Random::Range(kWaveGapMin, kWaveGapMax));
        }
    }
}

engine::Routine WaveManager::TongziStream() {
    // Drawn once before the waves, so all of them bring the same number of barrels.
    const int count = engine::Random::Range(kBarrelsMin, kBarrelsMax);
    for (int wave = 0; wave < kStreamWaves; ++wave) {
        engine::Debug::Log("111111111111111111111111111111111111");
        for (int i = 0; i < count; ++i) {
            GameManager &gm = GameManager::Instance();
            engine::GameObject *go = SpawnAtDuckAnchor(gm.Tongzi, "Tongzi", engine::Quat::Euler(0.f, 0.f, 0.f),
                                                       AnchorOffset(kBarrelYMin, kBarrelYMax), false);
            if (auto *b = TargetOn<Tongzi>(go, "Tongzi"))
                b->SetQIQIU();
            if (!go)
                co_return;
            co_await engine::WaitForSeconds(i + 1 < count ? Short() : engine::Random::Range(kWaveGapMin, kWaveGapMax));
        }
    }
}

engine::Routine WaveManager::QiqiuBurst() {
    co_await engine::WaitForSeconds(kFirstWait);
    const int count = engine::Random::Range(kCratesMin, kCratesMax);
    for (int i = 0; i < count; ++i) {
        GameManager &gm = GameManager::Instance();
        // Each target draws one of two templates with equal chance. A failed spawn does not end
        // this burst, since the next draw may pick the other template.
        const bool pumpkin = engine::Random::Range(0, 2) == 1;
        engine::GameObject *go =
            SpawnAtDuckAnchor(pumpkin ? gm.QIQIU : gm.QIQIU_xiangzi, pumpkin ? "QIQIU" : "QIQIU_xiangzi",
                              engine::Quaternion(1.f, 0.f, 0.f, 0.f), AnchorOffset(kCrateYMin, kCrateYMax), true);
        if (auto *q = TargetOn<Qiqiu>(go, "Qiqiu"))
            q->SetQIQIU();
        co_await engine::WaitForSeconds(Short());
    }
}

engine::Routine WaveManager::Qiqiu2Burst() {
    co_await engine::WaitForSeconds(kFirstWait);
    const int count = engine::Random::Range(kBalloonsMin, kBalloonsMax);
    for (int i = 0; i < count; ++i) {
        GameManager &gm = GameManager::Instance();
        // The quarter turn about x is handed to the pool and survives because the last argument is
        // false; a reset would lay it back to the anchor's rotation.
        engine::GameObject *go = SpawnAtDuckAnchor(gm.QIQIU2, "QIQIU2", engine::Quat::Euler(-90.f, 0.f, 0.f),
                                                   AnchorOffset(kBalloonYMin, kBalloonYMax), false);
        if (auto *b = TargetOn<Qiqiu2>(go, "Qiqiu2"))
            b->SetQIQIU();
        if (!go)
            co_return;
        co_await engine::WaitForSeconds(Short());
    }
}

engine::Routine WaveManager::FlyAnimalBurst() {
    const int count = engine::Random::Range(kBirdsMin, kBirdsMax);
    engine::Debug::LogError(fmt::format("生成位置出去了或者在不能行走的地方{}", count));
    for (int i = 0; i < count; ++i) {
        GameManager &gm = GameManager::Instance();
        const glm::vec2 a = FlyAreaSize();
        // With an area of 120 by 70, x lies between -1 and 1, and y between -5 / 60 and 10 / 60,
        // about -0.08 to 0.17. The size is read again for each bird, so a change of the area takes
        // effect within the burst.
        const float x = engine::Random::Range(-a.x / kBirdXDiv, a.x / kBirdXDiv);
        const float y = engine::Random::Range(kBirdYLow, a.y / kBirdYDiv) / kBirdYScale;
        engine::GameObject *go = SpawnInFlyArea(gm.fengniao, "fengniao", engine::Quaternion(1.f, 0.f, 0.f, 0.f),
                                                kBirdScale, engine::Vector3(x, y, kBirdZ));
        if (go)
            go->transform().SetEulerAngles(engine::Vector3(0.f));
        if (auto *b = TargetOn<FlyAnimal>(go, "FlyAnimal"))
            b->SetFlyAnimal();
        // Leaves the loop but not the routine, because loadFlyAnimal has to be cleared after a
        // failed spawn as well.
        if (!go)
            break;
        co_await engine::WaitForSeconds(engine::Random::Range(kBirdGapMin, kBirdGapMax));
    }
    loadFlyAnimal = false;
}

// Places one target per call, turned 90 degrees about y. A kind other than kDrone and kSpeedboat
// means the bottle boat.
engine::Routine WaveManager::BoatBurst(int kind) {
    GameManager &gm = GameManager::Instance();
    const engine::Quaternion turn = engine::Quat::Euler(0.f, 90.f, 0.f);
    const glm::vec2 a = FlyAreaSize();
    if (kind == kDrone) {
        // An area 70 wide gives an x between -5 and -0.5, which keeps the drone off the centre
        // line.
        const float x = engine::Random::Range(a.x * kDroneXFactor, kDroneXMax);
        engine::GameObject *go =
            SpawnInFlyArea(gm.wurenjibazi, "wurenjibazi", turn, kBoardScale, engine::Vector3(x, 0.f, kDroneZ));
        if (auto *d = TargetOn<Wurenji>(go, "Wurenji"))
            d->SetFlyAnimal();
    } else {
        engine::Debug::Log("22222222222222222222222222222");
        // An area 120 wide gives an x between -2 and 0, shared by both kinds of boat.
        const float x = engine::Random::Range(a.x * kBoatXFactor, 0.f);
        const engine::Vector3 pos(x, kBoatY, kBoatZ);
        if (kind == kSpeedboat) {
            engine::GameObject *go = SpawnInFlyArea(gm.KUAITING, "KUAITING", turn, kBoardScale, pos);
            if (auto *b = TargetOn<OpponentKuaiting>(go, "OpponentKuaiting"))
                b->SetFlyAnimal();
        } else {
            engine::GameObject *go = SpawnInFlyArea(gm.KUAITING_jiuping, "KUAITING_jiuping", turn, kBoardScale, pos);
            if (auto *b = TargetOn<OpponentKuaiting_JIUPING>(go, "OpponentKuaiting_JIUPING"))
                b->SetFlyAnimal();
        }
    }
    co_await engine::WaitForSeconds(Short());
}

namespace {
// An attack ends only a stage in play, or one on its failure panel; in the menu, after a win or at three stars (the
// win on its way to the success panel) it does nothing.
bool StageCanEnd(const GameManager &gm) {
    return (gm.gameState == GameState::Battle || gm.gameState == GameState::Fail) && !StageAtThreeStars(gm);
}
} // namespace

void WaveManager::MainEndAction() {
    GameManager &gm = GameManager::Instance();
    if (!StageCanEnd(gm))
        return;
    engine::Debug::LogError("游戏结束");
    if (BattlePanel::instance)
        BattlePanel::instance->StopOtherPop();
    LogServerManager::Instance().LogMissionPassEvent(std::to_string(levelidChoose), 0);
    // The state changes before GameExit, so while it is Die, StageCanEnd turns away a further
    // attack, even one that lands during the exit.
    gm.gameState = GameState::Die;
    gm.GameExit();
}

void WaveManager::CompanionEndAction() {
    GameManager &gm = GameManager::Instance();
    if (!StageCanEnd(gm))
        return;
    engine::Debug::LogError("游戏结束");
    AudioManager::Instance().PlaySound(AudioType::GlassBroken, 1.f);
    gm.gameState = GameState::Die;
    gm.GameExit();
    // The menu's own exit for a lost game runs before the battle panel is popped. The panel goes
    // by its object name, which carries the "(Clone)" of an instantiated template, so renaming
    // that template breaks this call.
    UIController::Instance().GameFailedExit();
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
}

} // namespace game
