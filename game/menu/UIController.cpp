#include "game/menu/UIController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/util/TransformExtensions.h"
#include "game/menu/AddMoneyTween.h"
#include "game/services/SDK.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"

namespace game {

void UIController::AddMoney(int money, int count) {
    if (item_AddMoneyTween && tr_AddMoneyPanel) {
        engine::GameObject *burst =
            GameObjectPool::Instance().CreateObject(*item_AddMoneyTween, *tr_AddMoneyPanel.Get());
        AudioManager::Instance().PlaySound(AudioType::获得钱);
        if (burst) {
            // A burst reused from the pool is already spawning; it reads the new count before each coin.
            if (auto *tween = burst->GetComponent<AddMoneyTween>())
                tween->itemCount = count;
            TransformExtensions::InitTransformLocal(burst->transform());
            burst->SetActive(true);
            if (engine::EventSystem *es = engine::EventSystem::current()) {
                if (engine::GameObject *selected = es->currentSelectedGameObject()) {
                    burst->transform().SetPosition(selected->transform().position());
                }
            }
        }
    } else {
        AudioManager::Instance().PlaySound(AudioType::获得钱);
    }
    if (SaveData *save = SaveData::Instance())
        save->Money(money + save->Money());
}

void UIController::Awake() { RegisterStageMenu(*this); }

void UIController::OnDestroy() {
    MonoSingleton<UIController>::OnDestroy();
    ClearStageMenu(*this);
}

void UIController::ShowHomePage(int page, bool shown) {
    if (page >= 0 && static_cast<size_t>(page) < list_HomePanel.size() && list_HomePanel[static_cast<size_t>(page)])
        list_HomePanel[static_cast<size_t>(page)]->SetActive(shown);
}

void UIController::ShowAssociatedButtons(bool shown) {
    if (btn_Shopforguanlian)
        btn_Shopforguanlian->SetActive(shown);
    if (btn_Weaponforguanlian)
        btn_Weaponforguanlian->SetActive(shown);
}

void UIController::Start() {
    // The record is live once the save manager has run; its copies do not carry subscribers, so the label
    // follows the record that is current when the menu starts.
    engine::Ref<UIController> self(this);
    if (SaveData *save = SaveData::Instance()) {
        save->PropertyChanged.Add([self](SaveData &record, const std::string &property) {
            if (self)
                self->Display(record, property);
        });
    }
    InitDisplay();
}

void UIController::InitDisplay() {
    if (text_Money && SaveData::Instance())
        text_Money->SetText(std::to_string(SaveData::Instance()->Money()));
}

void UIController::Display(SaveData &record, const std::string &property) {
    if (property != "Money")
        return;
    PunchMoney();
    if (text_Money)
        text_Money->SetText(std::to_string(record.Money()));
}

void UIController::PunchMoney() {
    if (!text_Money)
        return;
    engine::Ref<engine::Transform> label(text_Money->transform());
    engine::DOScale(text_Money->transform(), kPunchScale, kPunchTime)->OnComplete([label] {
        if (label)
            engine::DOScale(*label, kRestScale, kPunchTime);
    });
}

UIBase *UIController::GetPanel(UIPanelType kind) const {
    int page = -1;
    switch (kind) {
    case UIPanelType::ShopPanel:
        page = 0;
        break;
    case UIPanelType::TrophyPanel:
        page = 1;
        break;
    case UIPanelType::StagePanel:
        page = 2;
        break;
    case UIPanelType::WeaponPanel:
        page = 3;
        break;
    case UIPanelType::SettingPanel:
        page = 5;
        break;
    case UIPanelType::HookPanel:
        page = 4;
        break;
    default:
        return nullptr;
    }
    if (page >= static_cast<int>(list_HomePanel.size()))
        return nullptr;
    engine::GameObject *obj = list_HomePanel[static_cast<size_t>(page)].Get();
    if (!obj)
        return nullptr;
    engine::Transform *parent = obj->transform().parent();
    return parent ? parent->gameObject().GetComponent<UIBase>() : nullptr;
}

void UIController::Enter() {
    StartCoroutine(BannerRoutine());
    ShowAssociatedButtons(true);
    SaveData *save = SaveData::Instance();
    const int completeLevel = save ? save->CompleteLevel() : 0;
    if (completeLevel & 1)
        return;
    auto &looked = GameManager::Instance().AllLookedADLevel;
    if (std::find(looked.begin(), looked.end(), completeLevel) != looked.end())
        return;
    looked.push_back(completeLevel);
    SDK::ShowIV();
}

engine::Routine UIController::BannerRoutine() {
    co_await engine::WaitForSeconds(kBannerDelay);
    SDK::ShowBanner();
}

void UIController::SlideTo(engine::RectTransform *rect, float y, float time) {
    if (!rect)
        return;
    engine::Ref<engine::RectTransform> ref(rect);
    if (time <= 0.f) {
        rect->SetAnchoredPosition(engine::Vector2(0.f, y));
        return;
    }
    engine::TweenTo<engine::Vector2>([ref] { return ref ? ref->anchoredPosition() : engine::Vector2(0.f); },
                                     [ref](const engine::Vector2 &v) {
                                         if (ref)
                                             ref->SetAnchoredPosition(v);
                                     },
                                     engine::Vector2(0.f, y), time)
        ->SetTarget(rect);
}

void UIController::HideDownPanel(float time) {
    AudioManager::Instance().PauseBGM();
    if (StagePanel *stage = StagePanel::Current())
        SlideTo(stage->image_BlackBgRect(), kBlackBgHiddenY, time);
    SlideTo(tr_DownPanel.Get(), kDownPanelHiddenY, time);
}

void UIController::ShowDownPanel(float time) {
    AudioManager::Instance().ChangeBgm(AudioType::主界面BGM);
    if (StagePanel *stage = StagePanel::Current())
        SlideTo(stage->image_BlackBgRect(), 0.f, time);
    SlideTo(tr_DownPanel.Get(), 0.f, time);
    SetFailedOverlay(false);
}

void UIController::GameFailedExit() { SetFailedOverlay(true); }

void UIController::SetFailedOverlay(bool shown) {
    if (M_GameFailedCanvasGroup)
        M_GameFailedCanvasGroup->alpha = shown ? 1.f : 0.f;
    if (M_GameFailedImage)
        M_GameFailedImage->raycastTarget = shown;
    if (M_FailImage)
        M_FailImage->SetEnabled(shown);
}

void UIController::ShowRate() { StartCoroutine(RateRoutine()); }

engine::Routine UIController::RateRoutine() {
    co_await engine::WaitUntil([] { return GameManager::Instance().gameState == GameState::Menu; });
    UIManager::Instance().PushPanel(UIPanelType::RatePanel);
}

} // namespace game
