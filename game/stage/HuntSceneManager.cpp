/*
 * Builds a river track piece by piece in front of a moving boat and removes pieces left behind.
 * Start lays the first backgrounds, then Update compares the boat's z with the number of steps
 * taken and calls Step when the next piece is due. Step triggers the level's bursts, destroys old
 * pieces, passes the Next references on to last and current, and lays new ones. All positions are
 * counted in segment lengths from the start segment's z.
 */
#include "game/stage/HuntSceneManager.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"

namespace game {

void HuntSceneManager::Start() {
    if (!startSenceObj || !startSenceObj1 || !senceModle || !senceModle1 || !boat) {
        engine::Debug::LogError("HuntSceneManager: the river track needs boat, senceModle, senceModle1, "
                                "startSenceObj and startSenceObj1");
        // Raising this flag makes Update return at once, so a track with missing parts is never
        // stepped.
        isArrateAtLoadPoint = true;
        return;
    }
    currentSenceObject = startSenceObj;
    currentSenceObject1 = startSenceObj1;
    startSenceObjPos = startSenceObj->transform().position();
    const float z0 = startSenceObjPos.z;
    while (bgsenceModelIndex < kStartBackgrounds) {
        ++bgsenceModelIndex;
        float x = engine::Random::Range(-kBackgroundJitter, kBackgroundJitter);
        if (auto *copy = Lay(senceModle1, engine::Vector3(x, 0.f, z0 + senceWeigth * bgsenceModelIndex))) {
            bg.emplace_back(copy);
            NextSenceObject1 = copy;
        }
    }
}

void HuntSceneManager::LoadBursts(int m) {
    WaveManager *wave = WaveManager::_instance.Get();
    if (!wave)
        return;
    // Both flags are cleared before the level lookup, so they are reset even when no row is found.
    wave->isLoadNangua = false;
    wave->isLoadqiqiu = false;
    const MySceneData *row = nullptr;
    try {
        row = &MyData::GetSceneDataByID(GameManager::Instance().NowLevel());
    } catch (const std::exception &e) {
        engine::Debug::LogError(
            fmt::format("HuntSceneManager: no level {}: {}", GameManager::Instance().NowLevel(), e.what()));
        return;
    }
    if (row->Nanguabazi == 1 && engine::Random::Range(0, 100) < kCrateChance)
        wave->LoadQIQIU();
    if (row->Qiqiu == 1 && engine::Random::Range(0, 100) < kBalloonChance)
        wave->LoadQIQIU2();
    if (row->Xiaoniao == 1)
        wave->LoadFlyAnimal();
    if (row->Wurenji == 1)
        wave->Loadwurenji();
    // Boats come on odd steps only: 3, 5, 7 and so on, as step 1 loads no bursts.
    if (m % 2 == 1) {
        // The draw picks the boat type before the level flag is read, so a type the level lacks
        // means no boat in this step, not the other type.
        if (engine::Random::Range(0, 100) > kBottleBoatAbove) {
            if (row->Kuaiting_jiuping == 1)
                wave->LoadDirenkuaiting_jiuping();
        } else if (row->Kuaiting == 1) {
            wave->LoadDirenkuaiting();
        }
    }
}

engine::GameObject *HuntSceneManager::Lay(const engine::Ref<engine::GameObject> &templ, engine::Vector3 at) {
    if (!templ)
        return nullptr;
    engine::GameObject &copy = engine::Instantiate(*templ, at, templ->transform().rotation());
    copy.SetActive(true);
    return &copy;
}

void HuntSceneManager::Update() {
    if (isArrateAtLoadPoint || !boat)
        return;
    const float z0 = startSenceObjPos.z;
    // Steps fall due a third of a segment early: with length 126.17 and one step taken, the boat
    // must pass z0 + 126.17 - 42.06 = z0 + 84.11.
    if (boat->position().z > z0 + senceWeigth * senceModelIndex - senceWeigth / 3.f)
        Step();
}

void HuntSceneManager::Step() {
    const float z0 = startSenceObjPos.z;
    const int m = ++senceModelIndex;
    if (m > 1)
        LoadBursts(m);
    if (lastSenceObject)
        engine::Object::Destroy(lastSenceObject.Get());
    if (lastSenceObject1) {
        bg.push_back(lastSenceObject1);
        // Every third addition removes the oldest entry: steps 3 and 4 only raise the counter, and
        // step 5 destroys the front one and resets it.
        if (backGroundCounter == 2) {
            if (bg.front())
                engine::Object::Destroy(bg.front().Get());
            bg.erase(bg.begin());
            backGroundCounter = 0;
        } else {
            ++backGroundCounter;
        }
    }
    if (m > 1) {
        // Last and current both take the piece laid one step ago. River piece 1, laid in step 1,
        // gets here in step 2 and is destroyed in step 3.
        lastSenceObject = NextSenceObject;
        currentSenceObject = NextSenceObject;
        lastSenceObject1 = NextSenceObject1;
        currentSenceObject1 = NextSenceObject1;
    }
    NextSenceObject = Lay(senceModle, engine::Vector3(0.f, 0.f, z0 + senceWeigth * m));
    float x = engine::Random::Range(-kBackgroundJitter, kBackgroundJitter);
    NextSenceObject1 = Lay(senceModle1, engine::Vector3(x, 0.f, z0 + senceWeigth * (m + kBackgroundLead)));
}

} // namespace game
