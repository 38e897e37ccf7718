

/*
 * Runs a won stage's result from opening to the return to the menu. OnEnter reopens the payment
 * latch, cleans up the ride and records stars and progress through SetStar and SetData, while
 * StarRoutine shows the stars over time. Get pays and leaves at once; Double pays through
 * Ad1CallBack, directly or on the advert's event, and leaves after a short wait. Both ways test
 * and set paid_ and end in ReturnToMenu, which resets the stage's state and stops the running
 * routines last.
 */
#include "game/stage/SuccessPanel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/MyData.h"
#include "game/services/LogServerManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageMenu.h"
#include "game/stage/StagePanel.h"
#include "game/stage/WaveManager.h"
#include <algorithm>
#include <string>

namespace game {

namespace {

constexpr float kGlowWait = 0.5f;
constexpr float kStarWait = 0.2f;
constexpr float kStarGap = 0.5f;
constexpr float kStarScale = 20.f;

void Bind(const engine::Ref<engine::GameObject> &button, std::function<void()> fn) {
    // An unset button is skipped, so a panel without it still works.
    if (!button)
        return;
    UIEventListener::GET(*button).OnClick.Add([fn = std::move(fn)](engine::GameObject &) { fn(); });
}

} // namespace

int SuccessPanel::StarsFor(int score, int sumAttack) {
    // A basis of zero or less gives no stars and keeps zero out of the division. Each bound
    // belongs to the higher step: 700 of 1000 is 0.7, which misses 0.8 but passes 0.6, so two
    // stars.
    if (sumAttack <= 0)
        return 0;
    const float r = static_cast<float>(score) / static_cast<float>(sumAttack);
    if (r >= 0.8f)
        return 3;
    if (r >= 0.6f)
        return 2;
    if (r >= 0.4f)
        return 1;
    return 0;
}

void SuccessPanel::Start() {
    engine::Ref<SuccessPanel> self(this);
    Bind(btn_Get, [self] {
        if (self)
            self->btn_GetClick();
    });
    Bind(btn_Double, [self] {
        if (self)
            self->btn_AdGetClick();
    });
    EventCenter::AddListener(EventTypeEnum::AdDoubleLevelReward, MakeCallBack(this, &SuccessPanel::Ad1CallBack));
    listening_ = true;
}

void SuccessPanel::OnDestroy() {
    // A panel destroyed before its Start has registered nothing, and the event may have no entry
    // left; in both cases there is nothing to remove.
    if (listening_ && EventCenter::HasEntry(EventTypeEnum::AdDoubleLevelReward)) {
        EventCenter::RemoveListener(EventTypeEnum::AdDoubleLevelReward, MakeCallBack(this, &SuccessPanel::Ad1CallBack));
    }
    listening_ = false;
}

void SuccessPanel::OnEnter() {
    GameManager &gm = GameManager::Instance();
    // Each opening can pay once more. The latch is true from construction, so neither button pays
    // before the first opening.
    paid_ = false;
    gm.Session().RideCleanUp();
    UIBase::OnEnter();
    // The stars go dark before SetStar starts StarRoutine, which lights them one at a time;
    // otherwise a second opening could show those of the last one.
    for (auto &star : array_StarObj) {
        if (star)
            star->SetActive(false);
    }
    SetStar();
    SetData();
    // The camera moves under the manager before the gun object is destroyed, so it cannot go down
    // with the gun if it hangs there. The true keeps its world pose.
    if (gm.sceneCamera)
        gm.sceneCamera->transform().SetParent(&gm.transform(), true);
    if (StagePanel *stage = StagePanel::Current()) {
        const int next = gm.NowLevel() + 1;
        stage->MoveListTo(next);
        stage->SnapTo(next);
    }
    if (gm.gunObj)
        engine::Object::Destroy(gm.gunObj.Get());
    if (gm.sceneCamera)
        gm.sceneCamera->SetEnabled(true);
    // The chooser's page (arrows, Play) comes back with the menu, not behind this panel.
}

void SuccessPanel::SetStar() {
    GameManager &gm = GameManager::Instance();
    WaveManager *wave = WaveManager::_instance.Get();
    const int stars = StarsFor(gm.NowScore(), wave ? wave->sumAttack : 0);
    SaveData2::Instance().SetLevelStarCount(gm.NowLevel(), stars);
    StartCoroutine(StarRoutine());
    LogServerManager::Instance().LogMissionPassEvent(std::to_string(gm.NowLevel()), stars);
}

// The waits add up: three stars take 0.5 s of glow and 0.7 s each, so btn_Get is switched on after
// 2.6 s.
engine::Routine SuccessPanel::StarRoutine() {
    if (guang)
        guang->SetActive(true);
    if (shenglizengqiang1)
        shenglizengqiang1->Play();
    if (shenglizengqiang2)
        shenglizengqiang2->Play();
    co_await engine::WaitForSeconds(kGlowWait);
    const int stars = GameManager::Instance().nowStar;
    for (int i = 0; i < stars; ++i) {
        const auto k = static_cast<size_t>(i);
        // The arrays may be shorter than the star count or hold unset entries; the sound and the
        // waits run all the same.
        if (k < array_Star.size() && array_Star[k]) {
            array_Star[k]->Stop();
            array_Star[k]->Play();
            array_Star[k]->transform().SetLocalScale(engine::Vector3(kStarScale));
        }
        co_await engine::WaitForSeconds(kStarWait);
        if (k < array_StarObj.size() && array_StarObj[k])
            array_StarObj[k]->SetActive(true);
        AudioManager::Instance().PlaySound(AudioType::星星达成);
        co_await engine::WaitForSeconds(kStarGap);
    }
    if (btn_Get)
        btn_Get->SetActive(true);
}

void SuccessPanel::SetData() {
    GameManager &gm = GameManager::Instance();
    if (text_Money)
        text_Money->SetText(std::to_string(gm.NowScore()));
    // Progress only rises. Winning level 3 again when level 7 is complete saves nothing and does
    // not count towards the rating prompt.
    if (SaveData *save = SaveData::Instance(); save && save->CompleteLevel() < gm.NowLevel()) {
        save->CompleteLevel(gm.NowLevel());
        const MySceneData &first = MyData::GetSceneDataByID(1);
        if (save->CompleteLevel() >= first.RateLevel && !save->RatedGame()) {
            save->showEvaluatenum += 1;
            // From 0, three qualifying wins pass quietly; the fourth asks for a rating and the
            // count starts over.
            if (save->showEvaluatenum > 3) {
                if (IStageMenu *menu = StageMenu())
                    menu->ShowRate();
                save->showEvaluatenum = 0;
            }
        }
    }
    IStageMenu *menu = StageMenu();
    engine::RawImage *menuTrophy = menu ? menu->TrophyImage() : nullptr;
    if (gm.GetTrophy()) {
        if (rawImage_Trophy) {
            rawImage_Trophy->color = engine::Color::white;
            rawImage_Trophy->gameObject().SetActive(true);
            rawImage_Trophy->transform().SetLocalPosition(engine::Vector3(0.f));
            rawImage_Trophy->transform().SetLocalScale(engine::Vector3(0.f));
        }
        if (menuTrophy)
            menuTrophy->color = engine::Color::white;
        // The cast gives null for a missing menu or panel, and for a panel that keeps no trophy
        // record; nothing is recorded then.
        if (auto *trophies = dynamic_cast<ITrophyRecord *>(menu ? menu->GetPanel(UIPanelType::TrophyPanel) : nullptr))
            trophies->GetTrophy(MyData::GetSceneDataByID(gm.NowLevel()).TrophyLevel);
    } else {
        if (rawImage_Trophy)
            rawImage_Trophy->color = engine::Color::clear;
        if (menuTrophy)
            menuTrophy->color = engine::Color::clear;
    }
    AudioManager::Instance().PlaySound(AudioType::胜利);
}

void SuccessPanel::btn_GetClick() {
    if (paid_)
        return;
    paid_ = true;
    GameManager &gm = GameManager::Instance();
    if (IStageMenu *menu = StageMenu()) {
        menu->ShowDownPanel(0.f);
        menu->AddMoney(gm.NowScore(), 5);
    }
    LogServerManager::Instance().LogMoneyChange(gm.NowScore(), "结算单倍");
    ReturnToMenu();
}

void SuccessPanel::btn_AdGetClick() {
    if (paid_)
        return;
    if (GameManager::Instance().isceshi()) {
        Ad1CallBack();
    } else {
        // Asking for the advert leaves paid_ open, so Get can still pay until the reward arrives.
        GameManager::Instance().ShowRewardAD(1);
    }
}

void SuccessPanel::Ad1CallBack() {
    // One payment per opening: Get, Double and a late advert callback share the latch.
    if (paid_)
        return;
    paid_ = true;
    GameManager &gm = GameManager::Instance();
    IStageMenu *menu = StageMenu();
    if (menu)
        menu->SetHasInterstitial(true);
    // The money is added at once below; only the way back to the menu waits for this routine.
    StartCoroutine(DoubleRoutine());
    if (menu)
        menu->AddMoney(2 * gm.NowScore(), 10);
    LogServerManager::Instance().LogMoneyChange(2 * gm.NowScore(), "结算双倍");
}

engine::Routine SuccessPanel::DoubleRoutine() {
    co_await engine::WaitForSeconds(kDoubleReturnDelay);
    if (IStageMenu *menu = StageMenu())
        menu->ShowDownPanel(0.f);
    ReturnToMenu();
}

void SuccessPanel::ReturnToMenu() {
    GameManager &gm = GameManager::Instance();
    UIManager::Instance().PopPanel(gameObject().name());
    gm.Session().RemoveStageDisplay();
    gm.CancelStageTimers();
    if (WaveManager *wave = WaveManager::_instance.Get())
        wave->isFishComeOut = false;
    if (IStageMenu *menu = StageMenu()) {
        menu->ShowHomePage(IStageMenu::kStagePage, true);
        menu->Enter();
    }
    gm.gameState = GameState::Menu;
    AudioManager &audio = AudioManager::Instance();
    if (audio.bgm)
        audio.bgm->mute = false;
    gm.Session().StopStageChannels();
    // A stage left in slow motion would otherwise carry its time scale into the menu.
    engine::Time::SetTimeScale(1.f);
    if (gm.GetTrophy() && rawImage_Trophy)
        rawImage_Trophy->gameObject().SetActive(false);
    if (IStageMenu *menu = StageMenu())
        menu->SetHasInterstitial(true);
    // Close comes last because it stops all routines, and DoubleRoutine may be the one calling;
    // nothing of it is left to run by then.
    Close();
}

void SuccessPanel::Close() {
    StopAllCoroutines();
    for (auto &star : array_Star) {
        if (star)
            star->Stop();
    }
    for (auto &star : array_StarObj) {
        if (star)
            star->SetActive(false);
    }
}

void SuccessPanel::OnExit() {
    // The panel is hidden by scale, so its object is not deactivated here.
    if (engine::Transform *body = Body())
        body->SetLocalScale(engine::Vector3(0.f));
    transform().SetLocalScale(engine::Vector3(0.f));
    if (guang)
        guang->SetActive(false);
}

} // namespace game
