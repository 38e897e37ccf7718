#include "game/stage/WaveManager.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/foundation/core/EventCenter.h"
#include "game/stage/GameManager.h"
#include "game/stage/IEnemyInfo.h"
#include "game/stage/PlayerPointReset.h"

namespace game {

engine::Ref<WaveManager> WaveManager::_instance;

void WaveManager::Awake() {
    _instance = this;
    modelurl = kModelUrl;
    EventCenter::AddListener(EventTypeEnum::LoadFlyAnimal, FlyAnimalListener());
}

CallBack<> WaveManager::FlyAnimalListener() { return MakeCallBack(this, &WaveManager::LoadFlyAnimal); }

void WaveManager::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset();
    // The mesh this stage built goes with it, so the next stage builds its own.
    spawner_.ReleaseNavMesh();
    try {
        EventCenter::RemoveListener(EventTypeEnum::LoadFlyAnimal, FlyAnimalListener());
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("WaveManager: {}", e.what()));
    }
}

void WaveManager::Start() {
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
    playerPos = pos;
    levelidChoose = GameManager::Instance().NowLevel();
    spawner_.BuildNavMesh();
    InstanceEnemy();
    if (Event)
        Event();
}

void WaveManager::Update() { FishComeOutStep(engine::Time::deltaTime()); }

void WaveManager::FishComeOutStep(float dt) { rides_.FishComeOutStep(dt); }

void WaveManager::InstanceEnemy() { spawner_.InstanceEnemy(); }

void WaveManager::MainEndAction() { endActions_.Main(); }

void WaveManager::CompanionEndAction() { endActions_.Companion(); }

std::vector<engine::GameObject *> WaveManager::GetAllEnemy() const {
    std::vector<engine::GameObject *> out;
    for (engine::Transform *child : transform().children())
        if (child->GetComponent<IEnemyInfo>())
            out.push_back(&child->gameObject());
    return out;
}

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
    t->SetLocalScale(kFlyAreaScale);
}

void WaveManager::SetDuckAnimalArea(engine::Transform *t) {
    if (!t)
        return;
    t->SetParent(boat.Get(), true);
    t->SetLocalPosition(kDuckAnchorPosition);
}

void WaveManager::LoadDuck() { StartCoroutine(rides_.DuckStream()); }
void WaveManager::LoadTongzi() { StartCoroutine(rides_.TongziStream()); }

void WaveManager::LoadQIQIU() {
    isLoadNangua = true;
    StartCoroutine(rides_.QiqiuBurst());
}

void WaveManager::LoadQIQIU2() {
    isLoadqiqiu = true;
    StartCoroutine(rides_.Qiqiu2Burst());
}

void WaveManager::LoadFlyAnimal() {
    loadFlyAnimal = true;
    StartCoroutine(rides_.FlyAnimalBurst());
}

void WaveManager::Loadwurenji() { StartCoroutine(rides_.BoatBurst(WaveRideStreams::kDrone)); }

void WaveManager::LoadDirenkuaiting() {
    loadkuaiting = true;
    StartCoroutine(rides_.BoatBurst(WaveRideStreams::kSpeedboat));
}

void WaveManager::LoadDirenkuaiting_jiuping() { StartCoroutine(rides_.BoatBurst(WaveRideStreams::kBottleBoat)); }

} // namespace game
