#include "game/stage/WaveManager.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/AudioManager.h"
#include "game/foundation/AudioType.h"
#include "game/foundation/MyData.h"
#include "game/foundation/UIManager.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/GameState.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/IEnemyInfo.h"
#include "game/stage/PlayerPointReset.h"
#include "game/stage/RiverSurfaceCheck.h"

namespace game {

namespace {

constexpr const char* kGroundAnimalFolder = "EnemyPrefab/My/GroundAnimal/";
constexpr const char* kFishHolder = "EnemyPrefab/My/Examples/0";
constexpr float kFishScale = 0.2f;
constexpr int kLittleFishChance = 50;
constexpr int kCompanionChance = 4;  // a draw of 0..9 at most this places a companion
constexpr float kRayHeight = 2000.f;
constexpr float kRayLength = 10000.f;
constexpr int kGroundBand = 10;
constexpr int kGroundAngleRange = 30;
constexpr int kMaxMoveLength = 15;
constexpr int kMinMoveLength = 5;
constexpr int kCompanionSpread = 5;
constexpr int kFishHeightMin = 1, kFishHeightMax = 5;
constexpr float kFishBand = 5.f;
constexpr float kFishAngleRange = 40.f;
constexpr float kMinFlyLength = 4.f, kMaxFlyLength = 8.f;
constexpr float kJumpDepthMin = -0.15f, kJumpDepthMax = -0.02f;
constexpr float kLookAsideMin = -0.2f, kLookAsideMax = 0.5f;
constexpr float kJumpGapMin = 0.2f, kJumpGapMax = 0.3f;

std::string SkinStem(const std::string& skin) { return skin.substr(0, skin.find('.')); }

bool Fits(const MyEnemyData& a, const MySceneData& level) {
    return a.atk <= level.atkMax && SkinStem(a.skin) != WaveManager::kExcludedSkin;
}

// Until the scene format carries a baked navigation mesh, a stage walks on the flat rectangle of its ground.
void EnsureNavMesh(const engine::Transform* ground, int sw, int sh) {
    if (engine::NavMesh::GetActive() || !ground || sw <= 0 || sh <= 0) return;
    engine::Vector3 c = ground->position();
    float x0 = c.x - sw, x1 = c.x + sw, z0 = c.z - sh, z1 = c.z + sh;
    std::vector<glm::vec3> v{{x0, c.y, z0}, {x0, c.y, z1}, {x1, c.y, z1}, {x1, c.y, z0}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    engine::NavMeshBuildSettings settings;
    settings.cellSize = 0.5f;
    if (auto mesh = engine::NavMesh::Build(v, idx, settings)) engine::NavMesh::SetActive(mesh);
}

}  // namespace

engine::Ref<WaveManager> WaveManager::_instance;

void WaveManager::Awake() {
    _instance = this;
    modelurl = kModelUrl;
}

void WaveManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void WaveManager::Start() {
    for (const std::string& field : MissingReferences())
        engine::Debug::LogError(fmt::format("{}: stage scene field \"{}\" is not set", gameObject().scene().name(), field));
}

std::vector<std::string> WaveManager::MissingReferences() const {
    std::vector<std::string> missing;
    auto* start = GetComponent<PlayerPointReset>();
    if (!start || start->transforms.empty()) missing.emplace_back("PlayerPointReset.transforms");
    if (!ground) missing.emplace_back("WaveManager.ground");
    if (ground && (sw <= 0 || sh <= 0)) missing.emplace_back("WaveManager.sw/sh");
    if (!boat) missing.emplace_back("WaveManager.boat");
    if (!sky) missing.emplace_back("WaveManager.sky");
    if (!mainLight) missing.emplace_back("WaveManager.mainLight");
    return missing;
}

void WaveManager::OnEnable() {
    if (auto* go = engine::GameObject::Find("SceneCamera"))
        if (auto* cam = go->GetComponent<engine::Camera>()) camcullmask = cam->cullingMask;
}

void WaveManager::OnDisable() {
    if (auto* go = engine::GameObject::Find("SceneCamera"))
        if (auto* cam = go->GetComponent<engine::Camera>()) cam->cullingMask = camcullmask;
}

void WaveManager::M_Start(engine::Transform* pos) {
    playerPos = pos;
    levelidChoose = GameManager::Instance().NowLevel();
    EnsureNavMesh(ground.Get(), sw, sh);
    InstanceEnemy();
    if (Event) Event();
}

float WaveManager::PlayerYaw() const { return playerPos ? playerPos->eulerAngles().y : 0.f; }

const MyEnemyData* WaveManager::PickAnimal(const MySceneData& level) {
    const int maxId = MyData::EnemyMaxID();
    for (int draw = 0; draw < kMaxPickDraws; ++draw) {
        const MyEnemyData* a = MyData::GetEnemyDataByID(engine::Random::Range(0, maxId + 1));
        if (a && Fits(*a, level)) return a;
    }
    return nullptr;
}

void WaveManager::InstanceEnemy() {
    const MySceneData* level = nullptr;
    try {
        level = &MyData::GetSceneDataByID(levelidChoose);
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("Init enemy: no level {}: {}", levelidChoose, e.what()));
        return;
    }
    const MySceneData& L = *level;
    levelDir_ = L.dir;
    engine::Debug::Log(fmt::format("Init enemy  动物个数 {}   场景id {}", L.count, levelidChoose));
    sumAttack = 0;
    float sum = 0;
    if (L.count > 0) {
        bool anyFits = false;
        for (const MyEnemyData& a : MyData::myenemydatas) anyFits = anyFits || Fits(a, L);
        if (!anyFits) {
            engine::Debug::LogError(
                fmt::format("Init enemy: no animal of the table fits level {} (atkMax {})", levelidChoose, L.atkMax));
            return;
        }
    }
    for (int i = 0; i < L.count; ++i) {
        const MyEnemyData* a = PickAnimal(L);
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
    sumAttack = static_cast<int>(L.scorebasescale * sum);
}

void WaveManager::SpawnFish(const MyEnemyData& a, int& i, float& sum) {
    float share = 1.f;
    if (islittle) {
        islittle = false;
        sum += static_cast<float>(a.money);
    } else if (engine::Random::Range(0, 100) < kLittleFishChance) {
        islittle = true;
        --i;  // a little fish does not use up a pick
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
    engine::GameObject& holder = engine::Instantiate(*templ);
    BirdBase* fish = holder.GetComponentInChildren<BirdBase>(true);
    if (!fish) {
        engine::Debug::LogError(fmt::format("Init enemy: fish holder \"{}\" has no BirdBase", kFishHolder));
        engine::Object::Destroy(&holder);
        return;
    }
    birdBase = fish;
    fish->fishIndex = i;
    fishes.emplace_back(fish);
    const engine::Vector3 origin = playerPos ? playerPos->position() : engine::Vector3(0.f);
    fish->SetBirdEnemyData(a.atk, a.fleeRatio, a.attackRatio, static_cast<int>(share * static_cast<float>(a.maxHp)),
                           a.id, a.size, static_cast<float>(a.attackRatio), static_cast<float>(a.fleeRatio));
    engine::Ref<WaveManager> self(this);
    fish->SetBird(a, levelDir_ - kFishBand, levelDir_ + kFishBand, origin, static_cast<float>(height),
                  kFishAngleRange, kMinFlyLength, kMaxFlyLength, PlayerYaw(), [self] {
                      if (self) self->MainEndAction();
                  });
    holder.SetActive(false);
    holder.transform().SetLocalScale(holder.transform().localScale() * kFishScale);
}

void WaveManager::Update() { FishComeOutStep(engine::Time::deltaTime()); }

void WaveManager::FishComeOutStep(float dt) {
    if (!isFishComeOut) return;
    fishComeOutTime -= dt;
    if (fishComeOutTime >= 0.f) return;
    // A fish whose object is gone (its scene piece destroyed) can never jump again.
    std::erase_if(fishes, [](const engine::Ref<BirdBase>& f) { return !f; });
    if (fishes.empty()) return;
    if (!fishParant || !fishComesOutLeft1 || !fishComesOutRight1 || !fishComesOutBotton || !fishComesOutBotton2 ||
        !fishComesOutUp || !fishComesOutUp2 || !fishComeOutLookAt) {
        if (!jumpMarkersReported_)
            engine::Debug::LogError(fmt::format("{}: the fish jump markers are not set; fish stay in the water",
                                                gameObject().scene().name()));
        jumpMarkersReported_ = true;
        return;
    }
    const auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(fishes.size())));
    BirdBase* fish = fishes[index].Get();
    tempFish = fish;
    engine::Transform* holder = fish->transform().parent();
    if (!holder) {
        // A fish that left its holder (killed) cannot be launched; drop it from the list.
        fishes.erase(fishes.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    holder->SetParent(fishParant.Get(), false);
    RiverSurfaceCheck* sensor = fish->GetComponentInChildren<RiverSurfaceCheck>(true);
    if (sensor) sensor->currentFish = fish;
    fishes.erase(fishes.begin() + static_cast<std::ptrdiff_t>(index));
    const float d = engine::Random::Range(kJumpDepthMin, kJumpDepthMax);
    const engine::Vector3 bottom = fishComesOutBotton->localPosition();
    const engine::Vector3 start(
        engine::Random::Range(fishComesOutLeft1->localPosition().x, fishComesOutRight1->localPosition().x),
        bottom.y + d, engine::Random::Range(bottom.z, fishComesOutBotton2->localPosition().z));
    holder->SetLocalPosition(start);
    if (sensor) sensor->SetWaterEffectScale(d);
    const float lookX = start.x + engine::Random::Range(kLookAsideMin, kLookAsideMax);
    const float lookZ = engine::Random::Range(fishComesOutUp2->localPosition().z, fishComesOutUp->localPosition().z);
    fishComeOutLookAt->SetLocalPosition(engine::Vector3(lookX, start.y, lookZ));
    holder->LookAt(fishComeOutLookAt->position());
    holder->gameObject().SetActive(true);
    fishComeOutTime = engine::Random::Range(kJumpGapMin, kJumpGapMax);
}

void WaveManager::SpawnGroundAnimal(const MyEnemyData& a, const MySceneData& L, float& sum) {
    const std::string path = std::string(kGroundAnimalFolder) + a.name + "_fixed";
    auto templ = engine::Resources::Load<engine::GameObject>(path);
    int yaw = engine::Random::Range(0, 360);
    if (!templ) {
        engine::Debug::LogError(fmt::format("Init enemy: no template \"{}\" for animal {}", path, a.id));
        return;
    }
    engine::GameObject& go = engine::Instantiate(*templ, &transform(), true);
    go.transform().SetEulerAngles(engine::Vector3(0.f, static_cast<float>(yaw), 0.f));
    auto* animal = go.GetComponent<GroundAniBase>();
    if (!animal) {
        engine::Debug::LogError(fmt::format("Init enemy: template \"{}\" has no GroundAniBase", path));
        engine::Object::Destroy(&go);
        return;
    }
    sum += static_cast<float>(a.money);
    const engine::Vector3 origin = playerPos ? playerPos->position() : engine::Vector3(0.f);
    animal->SetEnemyData(a.atk, a.fleeRatio, a.attackRatio, a.maxHp, a.id, false, 1.f);
    animal->SetPosData(L.dir - kGroundBand, L.dir + kGroundBand, origin, PlayerYaw(), kGroundAngleRange,
                       kMaxMoveLength, kMinMoveLength);
    engine::Ref<WaveManager> self(this);
    animal->Init(engine::Vector3(0.f), [self] {
        if (self) self->MainEndAction();
    });
    if (a.big && engine::Random::Range(0, 10) <= kCompanionChance) SpawnCompanion(a, L, *templ);
}

void WaveManager::SpawnCompanion(const MyEnemyData& a, const MySceneData& L, engine::GameObject& templ) {
    const engine::Vector3 origin = playerPos ? playerPos->position() : engine::Vector3(0.f);
    for (int attempt = 0; attempt < kMaxCompanionTries; ++attempt) {
        float r = engine::Random::Range(L.dir - kGroundBand, L.dir + kGroundBand);
        int c = engine::Random::Range(-kCompanionSpread, kCompanionSpread);
        float b = PlayerYaw() + static_cast<float>(c);
        if (b >= 360.f) b -= 360.f;
        if (b < 0.f) b += 360.f;
        float rad = b / 180.f * std::numbers::pi_v<float>;
        engine::Vector3 p = origin + engine::Vector3(r * std::sin(rad), 0.f, r * std::cos(rad));
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(p + engine::Vector3(0.f, kRayHeight, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit,
                                      kRayLength, engine::Physics::AllLayers))
            continue;
        if (hit.transform && hit.transform->CompareTag("rock")) continue;
        engine::GameObject& go = engine::Instantiate(templ, &transform(), true);
        float bodyscale = engine::Random::Range(0.6f, 1.f);
        go.transform().SetLocalScale(engine::Vector3(bodyscale));
        int yaw = engine::Random::Range(0, 360);
        go.transform().SetEulerAngles(engine::Vector3(0.f, static_cast<float>(yaw), 0.f));
        auto* animal = go.GetComponent<GroundAniBase>();
        if (!animal) return;  // the main animal's creation has reported the template
        animal->SetEnemyData(a.atk, a.fleeRatio, a.attackRatio, static_cast<int>(bodyscale * a.maxHp), a.id, true,
                             bodyscale);
        animal->SetPosData(L.dir - kGroundBand, L.dir + kGroundBand, origin, PlayerYaw(), kGroundAngleRange,
                           kMaxMoveLength, kMinMoveLength);
        engine::Ref<WaveManager> self(this);
        animal->Init(hit.point, [self] {
            if (self) self->CompanionEndAction();
        });
        return;
    }
    engine::Debug::LogError(
        fmt::format("生成位置出去了: no place for a companion of {} after {} tries", a.name, kMaxCompanionTries));
}

std::vector<engine::GameObject*> WaveManager::GetAllEnemy() const {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* child : transform().children())
        if (child->GetComponent<IEnemyInfo>()) out.push_back(&child->gameObject());
    return out;
}

void WaveManager::DisableAnimals() {
    if (fishParant)
        for (engine::Transform* child : std::vector<engine::Transform*>(fishParant->children()))
            child->gameObject().SetActive(false);
    for (engine::Transform* child : std::vector<engine::Transform*>(transform().children()))
        child->gameObject().SetActive(false);
}

namespace {
// An attack ends only a stage in play, or one on its failure panel; in the menu or after a win it does nothing.
bool StageCanEnd(const GameManager& gm) { return gm.gameState == GameState::Battle || gm.gameState == GameState::Fail; }
}  // namespace

void WaveManager::MainEndAction() {
    GameManager& gm = GameManager::Instance();
    if (!StageCanEnd(gm)) return;
    engine::Debug::LogError("游戏结束");
    if (BattlePanel::instance) BattlePanel::instance->StopOtherPop();
    LogServerManager::Instance().LogMissionPassEvent(std::to_string(levelidChoose), 0);
    gm.gameState = GameState::Die;
    gm.GameExit();
}

void WaveManager::CompanionEndAction() {
    GameManager& gm = GameManager::Instance();
    if (!StageCanEnd(gm)) return;
    engine::Debug::LogError("游戏结束");
    AudioManager::Instance().PlaySound(AudioType::GlassBroken, 1.f);
    gm.gameState = GameState::Die;
    gm.GameExit();
    UIController::Instance().GameFailedExit();
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
}

}  // namespace game
