/*
 * Runs the trophy page and its aquarium. The save's fishlist holds the records of owned fish,
 * while this panel's fishlist holds the show_fish objects in the tank, matched by id: enable tries
 * to add an object for each record not yet shown, and Remove takes a fish out of both. A clock
 * routine started once calls Tick, which advances the aquarium, may kill a fish and redraws the
 * counters. The oxygen and food buttons spend saved counters and open the refill dialog when these
 * run short. update turns a tap on the tank into a ray and tells the fish it hits.
 */
#include "game/menu/TrophyPanel.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData2.h"
#include "game/menu/AquariumClock.h"
#include "game/menu/AquariumFish.h"
#include "game/menu/FishModel.h"
#include "game/menu/MenuRules.h"
#include "game/menu/MenuUi.h"
#include "game/menu/TrophyItem.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"

namespace game {

namespace {

/// The scale of a fish in the tank per unit of its row's size.
constexpr float kTankScale = 0.25f;

} // namespace

void TrophyPanel::Awake() {
    TrophyPanel_ = this;
    RegisterTrophyRecord(*this);
    UIBase::Awake();
    // The tank draws at the screen's size, so a fish's place in the texture is its place on the screen.
    if (sceneCamer && sceneCamer->targetTexture)
        sceneCamer->targetTexture->SetSize(engine::Screen::width(), engine::Screen::height());
    // The page binds its cells' payout buttons (the cells carry no binding of their own).
    for (TrophyListItem *list : GetComponentsInChildren<TrophyListItem>(true))
        list->Init();
    menu::BindClick(addoxygenbut, this, &TrophyPanel::addoxygen);
    menu::BindClick(addfood1, this, &TrophyPanel::addmeet);
    menu::BindClick(addfood2, this, &TrophyPanel::addgrass);
}

void TrophyPanel::Start() { StartClock(); }

void TrophyPanel::StartClock() {
    // Start and enable both come here; without the flag a second routine would run and double the
    // pace of the ticks.
    if (clockRunning_)
        return;
    clockRunning_ = true;
    StartCoroutine(ClockRoutine());
}

void TrophyPanel::OnDestroy() {
    // Cleared only if it still names this panel, so a late destruction does not wipe out a newer
    // panel's entry.
    if (TrophyPanel_.Get() == this)
        TrophyPanel_ = nullptr;
    ClearTrophyRecord(*this);
}

engine::Routine TrophyPanel::ClockRoutine() {
    while (true) {
        // Ticking before the wait brings the tank up to date as soon as the clock starts.
        Tick();
        co_await engine::WaitForSeconds(kTickSeconds);
    }
}

// ---- trophies ---------------------------------------------------------------------------------------------------

void TrophyPanel::GetTrophy(int i) {
    SaveData2::Instance().SetTrophyGet(i, true);
    // Winning a trophy again gives back its whole time budget.
    SaveData2::Instance().SetTrophyTime(i, 0);
    LogServerManager::Instance().LogItemChange("Trophy" + std::to_string(i), "奖杯获得");
}

void TrophyPanel::UpShow() { UIController::Instance().SlideUp(*this); }

void TrophyPanel::DownShow() { UIController::Instance().SlideDown(*this); }

// ---- the aquarium clock -----------------------------------------------------------------------------------------

void TrophyPanel::Tick() {
    SaveData &save = *SaveData::Instance();
    // The callback kills one fish per call, the first in the tank that has a record and is not
    // dead, and returns false when there is none. It walks the shown fish, so a record without an
    // object is out of its reach.
    menu::AquariumTick(save, menu::LocalNow(), !fishlist.empty(), [this] {
        for (auto &fish : fishlist) {
            SaveFishData *record = fish ? fish->fishdata() : nullptr;
            if (record && !record->isdie) {
                fish->setdie(true);
                return true;
            }
        }
        return false;
    });
    ShowOxygen();
    updatedata();
}

void TrophyPanel::ShowOxygen() {
    menu::SetText(oxygen_show,
                  ":" + std::to_string(SaveData::Instance()->nowOxygen) + "/" + std::to_string(menu::kOxygenMax));
}

void TrophyPanel::updatedata() {
    SaveData &save = *SaveData::Instance();
    const float max = static_cast<float>(menu::kCounterMax);
    if (addoxyimage)
        addoxyimage->SetFillAmount(static_cast<float>(save.oxygen_frequency) / max);
    if (addfood1image)
        addfood1image->SetFillAmount(static_cast<float>(save.food1_frequency) / max);
    if (addfood2image)
        addfood2image->SetFillAmount(static_cast<float>(save.food2_frequency) / max);
}

// ---- caught fish -------------------------------------------------------------------------------------------------

void TrophyPanel::getfish(int fishid) {
    SaveData &save = *SaveData::Instance();
    save.killfish += 1;
    if (save.killfish < kKillsPerFish)
        return;
    save.killfish = 0;
    // getfishid is a running number that tells apart two fish of the same fishid, so it is raised
    // after each use. Only the record is made here; enable creates the tank object.
    save.fishlist.push_back(SaveFishData{save.getfishid, fishid, 0, false});
    save.getfishid += 1;
    if (showfishmodel)
        showfishmodel->changefish(fishid);
    if (getfishanm)
        getfishanm->SetTrigger("again");
    AudioManager::Instance().PlaySound(AudioType::奖杯获得);
}

// The pointer leads into the save's vector, so it must not be kept across adding or removing a
// fish.
SaveFishData *TrophyPanel::GetFishDataById(int id) const {
    for (SaveFishData &fish : SaveData::Instance()->fishlist) {
        if (fish.id == id)
            return &fish;
    }
    return nullptr;
}

show_fish *TrophyPanel::ShownFish(int id) const {
    for (const auto &fish : fishlist) {
        if (fish && fish->id == id)
            return fish.Get();
    }
    return nullptr;
}

// ---- the tank view ------------------------------------------------------------------------------------------------

void TrophyPanel::enable() {
    // The clock runs while the panel is active; a panel that was inactive at start starts it here.
    StartClock();
    // Walking a copy keeps the loop valid should the saved list change while a fish is being
    // added.
    const std::vector<SaveFishData> saved = SaveData::Instance()->fishlist;
    for (const SaveFishData &fish : saved) {
        if (!ShownFish(fish.id))
            addfish(fish);
    }
    menu::SetShown(scene, true);
    ShowOxygen();
}

// Only the view is hidden: the fish objects stay in fishlist, which is why enable looks for them
// before adding.
void TrophyPanel::disable() { menu::SetShown(scene, false); }

void TrophyPanel::addfish(const SaveFishData &saved) {
    const MyEnemyData *row = MyData::GetEnemyDataByID(saved.fishid);
    // This check and the next come before anything is created, so a failure leaves no half-built
    // fish; the record stays saved and is tried again at the next enable.
    if (!row) {
        engine::Debug::LogError(fmt::format("Aquarium: fish {} names animal {}, which the table lacks; it is not shown",
                                            saved.id, saved.fishid));
        return;
    }
    if (!fishFile || !scene || !trans) {
        engine::Debug::LogError("Aquarium: the tank has no fish template, scene or box");
        return;
    }
    engine::GameObject &carrier = engine::Instantiate(*fishFile, &scene->transform());
    carrier.SetActive(true);
    carrier.transform().SetPosition(TankPoint(*trans));
    // A row size of 2 gives a scale of 0.5.
    carrier.transform().SetLocalScale(engine::Vector3(1.f) * row->size * kTankScale);
    show_fish *fish = carrier.GetComponent<show_fish>();
    if (!fish)
        fish = &carrier.AddComponent<show_fish>();
    fishlist.emplace_back(fish);
    fish->movebox = trans;
    fish->id = saved.id;
    fish->fishid = saved.fishid;
    fish->data = *row;
    fish->UIcam = sceneCamer;
    if (fishUIObj) {
        engine::GameObject &badge = engine::Instantiate(*fishUIObj, fishUIObj->transform().parent());
        fish->UIObj = &badge;
    }
    if (fishMoneyUI) {
        engine::GameObject &money = engine::Instantiate(*fishMoneyUI, fishMoneyUI->transform().parent());
        fish->ShowMoney = money.GetComponent<TrophyShowMoney>();
    }
    if (UIcanvas)
        fish->UIsize = UIcanvas->rect().size();

    // Cancels the height of a direct child named Bone001: at a local y of 0.4 the carrier goes to
    // local (0, -0.4, 0), replacing its earlier position. It runs on the carrier's children and
    // then on the loaded model's, so a match in the model wins.
    auto centre = [&carrier](engine::Transform &node) {
        for (int i = 0; i < node.childCount(); ++i) {
            engine::Transform &child = node.GetChild(i);
            if (child.name() == "Bone001")
                carrier.transform().SetLocalPosition(engine::Vector3(0, -child.localPosition().y, 0));
        }
    };
    centre(carrier.transform());
    menu::FishModel model = menu::LoadFishModel(*row, carrier, false, anmmodel, 0.05f);
    if (model.model) {
        model.model->SetName("model");
        centre(model.model->transform());
    }
    if (model.animator) {
        // A random start point keeps fish of one kind from moving in step.
        model.animator->Play("1", 0, engine::Random::Range(0.f, 20.f));
        fish->anm = model.animator;
    }
    // Bind comes last, when the id, data, camera and animator are in place.
    fish->Bind();
}

void TrophyPanel::update() {
    if (!engine::Input::GetMouseButtonDown(0) || !sceneCamer)
        return;
    // The mouse position can be used as it is because Awake gives the camera's texture the
    // screen's size.
    const engine::Ray ray = sceneCamer->ScreenPointToRay(engine::Input::mousePosition());
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, engine::kInfinity, engine::Physics::AllLayers))
        return;
    // A fish is hit through a collider named touchs whose parent carries the show_fish; another
    // object returned by the ray ends the tap, even with a fish behind it.
    if (!hit.collider || hit.collider->gameObject().name() != "touchs")
        return;
    if (engine::Transform *parent = hit.collider->transform().parent()) {
        if (auto *fish = parent->gameObject().GetComponent<show_fish>())
            fish->onclick();
    }
}

// ---- buttons ------------------------------------------------------------------------------------------------------

void TrophyPanel::addoxygen() {
    SaveData &save = *SaveData::Instance();
    engine::Debug::Log("oxygen_frequency " + std::to_string(save.oxygen_frequency));
    if (save.oxygen_frequency < menu::kCounterCost) {
        UIManager::Instance().PushPanel(UIPanelType::RefreshTrophyPanel);
        return;
    }
    save.oxygen_frequency -= menu::kCounterCost;
    updatedata();
    menu::AddOxygen(save);
    if (oxygenParticle && scene && trans) {
        engine::Vector3 at = TankPoint(*trans);
        // The bubbles start below the box's position: with y at 1 and a y scale of 2 that is 1 -
        // 2.5 * 2 = -4.
        at.y = trans->position().y - 2.5f * trans->localScale().y;
        engine::GameObject &bubbles = engine::Instantiate(*oxygenParticle, &scene->transform());
        bubbles.SetActive(true);
        bubbles.transform().SetPosition(at);
        bubbles.transform().SetRotation(engine::Quat::Euler(-90.f, 0.f, 0.f));
        engine::Object::Destroy(&bubbles, kBubbleLife);
    }
    ShowOxygen();
}

// The counter goes in by reference, so DropPellet takes the cost from the save itself; type 0 goes
// with food1 and type 1 with food2.
void TrophyPanel::addmeet() { DropPellet(0, SaveData::Instance()->food1_frequency); }

void TrophyPanel::addgrass() { DropPellet(1, SaveData::Instance()->food2_frequency); }

void TrophyPanel::DropPellet(int type, int &counter) {
    if (counter < menu::kCounterCost) {
        UIManager::Instance().PushPanel(UIPanelType::RefreshTrophyPanel);
        return;
    }
    counter -= menu::kCounterCost;
    updatedata();
    if (!food || !scene || !trans)
        return;
    AudioManager::Instance().PlaySound(AudioType::撒鱼饵);
    engine::GameObject &pellet = engine::Instantiate(*food, &scene->transform());
    pellet.transform().SetPosition(TankPoint(*trans, false));
    if (auto *f = pellet.GetComponent<foodbasic>())
        f->type = type;
    // By the time the pellet is switched on, its place and type are set.
    pellet.SetActive(true);
}

// ---- revive and removal -------------------------------------------------------------------------------------------

void TrophyPanel::revive() {
    for (auto &fish : fishlist) {
        if (fish && fish->id == Selectid)
            fish->setdie(false);
    }
}

void TrophyPanel::reviveall() {
    for (auto &fish : fishlist) {
        if (fish && fish->hunstate == show_fish::hunger_state::die)
            fish->setdie(false);
    }
}

// The fish's object is destroyed last because the earlier steps still read from it, and the
// reference must not be used afterwards. Since fishlist shrinks here, no caller may be looping
// over it.
void TrophyPanel::Remove(show_fish &fish) {
    auto &saved = SaveData::Instance()->fishlist;
    const int id = fish.id;
    saved.erase(std::remove_if(saved.begin(), saved.end(), [id](const SaveFishData &f) { return f.id == id; }),
                saved.end());
    if (fish.UIObj)
        engine::Object::Destroy(fish.UIObj.Get());
    fishlist.erase(std::remove_if(fishlist.begin(), fishlist.end(),
                                  [&fish](const engine::Ref<show_fish> &f) { return f.Get() == &fish; }),
                   fishlist.end());
    engine::Object::Destroy(&fish.gameObject());
}

void TrophyPanel::cline() {
    // With no shown fish under Selectid nothing is removed, from the save either.
    if (show_fish *fish = ShownFish(Selectid))
        Remove(*fish);
}

void TrophyPanel::clinefish() {
    // The dead are gathered first because Remove erases from fishlist, which would break a loop
    // over it.
    std::vector<show_fish *> dead;
    for (auto &fish : fishlist) {
        if (fish && fish->hunstate == show_fish::hunger_state::die)
            dead.push_back(fish.Get());
    }
    for (show_fish *fish : dead)
        Remove(*fish);
}

} // namespace game
