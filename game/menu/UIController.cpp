/*
 * Runs the main menu: it switches the home pages, grants money and mirrors the saved record into
 * the header. A tab click moves the highlight, swaps pages in MenuBtnOpen, wakes the page's panel
 * where it has an entry step, and then sets the wave manager's scene rendering. LastOpen is the
 * page the next switch closes, while isNotOnMainPanel and CurrentOpenPanel tell Update which
 * slid-up page a press beside the interface may lower. Money goes through the record: AddMoney
 * writes it, and the change notice has Display rewrite the label. Awake seeds LastOpen and binds
 * the buttons before Start subscribes to the record and enters the menu.
 */
#include "game/menu/UIController.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/TipsPanel.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/util/TransformExtensions.h"
#include "game/menu/AddMoneyTween.h"
#include "game/menu/HookPanel.h"
#include "game/menu/MenuRules.h"
#include "game/menu/MenuUi.h"
#include "game/services/SDK.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "game/stage/WaveManager.h"

namespace game {

// The coin burst is decoration only. The credit below runs outside this branch, so the full amount
// counts even when no burst is wired or the pool hands back none; `count` never affects the sum.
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
            // The coins start from the control the event system has selected, usually the button
            // just pressed. With nothing selected the burst stays where the reset above left it.
            if (engine::EventSystem *es = engine::EventSystem::current()) {
                if (engine::GameObject *selected = es->currentSelectedGameObject()) {
                    burst->transform().SetPosition(selected->transform().position());
                }
            }
        }
    } else {
        AudioManager::Instance().PlaySound(AudioType::获得钱);
    }
    if (SaveData *save = SaveData::Instance()) {
        bool clamped = false;
        // The warning is logged before the store because its text reads save->Money() as the
        // balance before the grant.
        const int total = menu::AddedMoney(save->Money(), money, &clamped);
        if (clamped)
            engine::Debug::LogWarning(
                fmt::format("AddMoney: {} + {} leaves the money range; money is {}", save->Money(), money, total));
        save->Money(total);
    }
}

void UIController::Awake() {
    RegisterStageMenu(*this);
    // A controller made on demand (no scene references) has no pages; a scene that gives some must give page 2.
    if (!list_HomePanel.empty() && list_HomePanel.size() < 3)
        engine::Debug::LogError(
            fmt::format("UIController: {} home pages, the stage chooser needs page 2", list_HomePanel.size()));
    // Seeds the state as if the stage tab had been pressed, so the first switch to another tab
    // already has a page to close.
    LastClick = btn_Stage;
    if (list_HomePanel.size() > 2)
        LastOpen = list_HomePanel[2];
    using C = UIController;
    menu::BindClick(btn_Shop, this, &C::btn_ShopClick);
    menu::BindClick(btn_Trophy, this, &C::btn_TrophyClick);
    menu::BindClick(btn_Stage, this, &C::btn_StageClick);
    menu::BindClick(btn_Weapon, this, &C::btn_WeaponClick);
    menu::BindClick(btn_Hook, this, &C::btn_HookClick);
    menu::BindClick(btn_Setting, this, &C::btn_SettingClick);
    // These buttons share the tabs' handlers, which highlight the tab itself and not the button
    // pressed. A click here therefore leaves the same state as a click on the tab.
    menu::BindClick(btn_Shopforguanlian, this, &C::btn_ShopClick);
    menu::BindClick(btn_Trophyforguanlian, this, &C::btn_TrophyClick);
    menu::BindClick(btn_Weaponforguanlian, this, &C::btn_WeaponClick);
    menu::BindClick(btn_Hookforguanlian, this, &C::btn_HookClick);
    menu::BindClick(btn_Rank, this, &C::btn_RankClick);
    menu::BindClick(btn_PlayerInfo, this, &C::btn_PlayerInfoClick);
    menu::BindClick(btn_OnlineRevenue, this, &C::btn_OnlineRevenueClick);
    menu::BindClick(btn_Airdrop, this, &C::btn_AirdropClick);
}

void UIController::OnDestroy() {
    menu::StopListening(EventTypeEnum::ShowTips, this, &UIController::ShowTips, listeningTips_);
    MonoSingleton<UIController>::OnDestroy();
    ClearStageMenu(*this);
}

// The text is handed over through a static, so it has to be stored before the push that opens the
// toast.
void UIController::ShowTips(std::string text) {
    TipsPanel::tipsStr = std::move(text);
    UIManager::Instance().PushTips(UIPanelType::TipsPanel, false);
}

void UIController::Update() {
    // The developer's coin key exists only in development builds.
    if constexpr (engine::build::kDevelopmentBuild) {
        if (engine::Input::GetKeyDown(engine::KeyCode::X))
            AddMoney(1, 2);
    }
    // A press beside every interface element slides the page that is up back down. A page left for another tab is
    // no longer up: a press in a stage played from there must not bring the chooser back over the stage.
    if (isNotOnMainPanel && engine::Input::GetMouseButtonDown(0) && CurrentOpenPanel && Shows(*CurrentOpenPanel)) {
        const glm::vec3 at = engine::Input::mousePosition();
        // An empty hit list means the press met no interface element. A press on the page itself
        // or on a tab yields a hit and leaves the page up.
        if (engine::EventSystem::RaycastAll(engine::Vector2(at.x, at.y)).empty())
            CurrentOpenPanel->DownShow();
    }
}

// Works on the same parent link as GetPanel, in the other direction: a home page is a direct child
// of its panel's object. The panel's object can stay active while its page is hidden, so the page
// decides; a panel that owns no home page is judged by its own object.
bool UIController::Shows(const UIBase &panel) const {
    for (const auto &page : list_HomePanel) {
        if (page && page->transform().parent() == &panel.transform())
            return page->activeInHierarchy();
    }
    return panel.gameObject().activeInHierarchy();
}

engine::GameObject *UIController::HomePage(int index) const {
    // The negative test must come first, since -1 cast to size_t would become a huge index. An
    // empty slot in the list counts as missing too.
    if (index < 0 || static_cast<size_t>(index) >= list_HomePanel.size() || !list_HomePanel[index]) {
        engine::Debug::LogError(fmt::format("UIController: the scene has no home page {}", index));
        return nullptr;
    }
    return list_HomePanel[static_cast<size_t>(index)].Get();
}

void UIController::anim_MenuBtnClick(engine::GameObject *button) {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    if (button && tr_Select) {
        // The highlight becomes a child of the button. As first sibling it draws behind the
        // button's other children, and anchors from 0 to 1 with zero offsets stretch it to the
        // button's size, whatever that is.
        tr_Select->SetParent(&button->transform(), false);
        tr_Select->SetAsFirstSibling();
        tr_Select->SetAnchorMin(engine::Vector2(0.f, 0.f));
        tr_Select->SetAnchorMax(engine::Vector2(1.f, 1.f));
        tr_Select->SetOffsetMin(engine::Vector2(0.f, 0.f));
        tr_Select->SetOffsetMax(engine::Vector2(0.f, 0.f));
    }
    LastClick = button;
}

// A null page changes nothing, so a tab whose page is missing leaves the current page up.
void UIController::MenuBtnOpen(engine::GameObject *page) {
    if (!page)
        return;
    page->SetActive(true);
    // Pressing the tab of the open page arrives with page equal to LastOpen; without this test the
    // page just activated would be switched off again.
    if (LastOpen && LastOpen.Get() != page) {
        LastOpen->SetActive(false);
        // Leaving the catalogue hides its 3D display.
        if (LastOpen.Get() == HomePage(4)) {
            if (auto *catalogue = dynamic_cast<HookPanel *>(GetPanel(UIPanelType::HookPanel)))
                catalogue->CloseAll();
        }
    }
    // A shop slid down shows the chooser again while staying the open page; the chooser then leaves with it, so
    // the next page does not show it underneath.
    engine::GameObject *chooser = list_HomePanel.size() > 2 ? list_HomePanel[2].Get() : nullptr;
    // Example: the shop is slid down, so LastOpen is page 0 and page 2 is active. Pressing the
    // trophy tab closes page 0 above and page 2 here; pressing the shop tab again keeps page 0 and
    // still hides page 2.
    if (chooser && chooser != page && chooser->activeSelf())
        chooser->SetActive(false);
    LastOpen = page;
}

namespace {

// Rendering is stopped on each tab click and started again only for the stage tab. Without a live
// wave manager this does nothing.
void SceneHooks(bool renderAgain) {
    if (WaveManager *wave = WaveManager::_instance.Get()) {
        wave->NotRenderScene();
        if (renderAgain)
            wave->DoRenderScene();
    }
}

} // namespace

void UIController::btn_ShopClick() {
    anim_MenuBtnClick(btn_Shop.Get());
    MenuBtnOpen(HomePage(0));
    if (UIBase *shop = GetPanel(UIPanelType::ShopPanel))
        shop->UpShow();
    SceneHooks(false);
}

void UIController::btn_TrophyClick() {
    anim_MenuBtnClick(btn_Trophy.Get());
    MenuBtnOpen(HomePage(1));
    SceneHooks(false);
}

void UIController::btn_StageClick() {
    anim_MenuBtnClick(btn_Stage.Get());
    MenuBtnOpen(HomePage(2));
    SceneHooks(true);
}

void UIController::btn_WeaponClick() {
    anim_MenuBtnClick(btn_Weapon.Get());
    // UpShow runs before page 3 is activated, the reverse of the shop's order, so code reached
    // from it cannot count on the page being active yet.
    if (UIBase *weapons = GetPanel(UIPanelType::WeaponPanel))
        weapons->UpShow();
    MenuBtnOpen(HomePage(3));
    SceneHooks(false);
}

void UIController::btn_HookClick() {
    anim_MenuBtnClick(btn_Hook.Get());
    MenuBtnOpen(HomePage(4));
    if (auto *catalogue = dynamic_cast<HookPanel *>(GetPanel(UIPanelType::HookPanel))) {
        catalogue->OnEnter();
        // MenuBtnOpen clears the catalogue only when another page replaces it. Pressing the
        // catalogue tab while it is open skips that, so the display is cleared here before item 0
        // is loaded and shown.
        catalogue->CloseAll();
        catalogue->SetHookItemData(0);
        catalogue->Show(0);
    }
    SceneHooks(false);
}

void UIController::btn_SettingClick() {
    anim_MenuBtnClick(btn_Setting.Get());
    MenuBtnOpen(HomePage(5));
    SceneHooks(false);
}

// Pop-ups go on the panel stack and leave LastClick and LastOpen alone, so the tab underneath is
// unchanged when they close.
void UIController::btn_RankClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    UIManager::Instance().PushPanel(UIPanelType::RankPanel);
}

void UIController::btn_PlayerInfoClick() { UIManager::Instance().PushPanel(UIPanelType::PlayerInfoPanel); }

void UIController::btn_OnlineRevenueClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    UIManager::Instance().PushPanel(UIPanelType::OnlineRevenuePanel);
}

void UIController::btn_AirdropClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    UIManager::Instance().PushPanel(UIPanelType::RookiePanel);
}

float UIController::HiddenPageY(const UIBase &panel) const {
    // Below the screen in the page's own units: the screen height, or the canvas height where that is taller
    // (a canvas scaled down to a small screen is taller than the screen in its own units).
    float y = static_cast<float>(engine::Screen::height());
    // Example: on a 720 high screen with a parent rect 1280 high the result is -1280; on a 1920
    // high screen with the same rect it is -1920. A parent without a rect leaves the screen height
    // alone to decide.
    if (auto *parent = dynamic_cast<engine::RectTransform *>(panel.transform().parent()))
        y = std::max(y, parent->rect().height);
    return -y;
}

// The state is set at once and not when the move ends, so a press beside the interface can already
// lower a page that is still rising.
void UIController::SlideUp(UIBase &panel) {
    engine::DOLocalMoveY(panel.transform(), kPageUpY, kSlideSeconds);
    isNotOnMainPanel = true;
    CurrentOpenPanel = &panel;
}

// The chooser is activated before the move so that it is visible behind the sinking page. LastOpen
// stays on the slid page, which is the case MenuBtnOpen handles separately. CurrentOpenPanel also
// keeps its value; the cleared flag is what makes Update ignore it.
void UIController::SlideDown(UIBase &panel) {
    if (engine::GameObject *chooser = HomePage(2))
        chooser->SetActive(true);
    engine::DOLocalMoveY(panel.transform(), HiddenPageY(panel), kSlideSeconds);
    isNotOnMainPanel = false;
}

// The pointer leads into list_County and holds only while that list is unchanged. An empty list
// gives null without a log line, and ShowFlag then keeps the current image. With 10 flags, country
// 9 is the last valid one and 10 falls back to flag 0.
const engine::Sprite *UIController::FlagOf(int country) const {
    if (list_County.empty())
        return nullptr;
    if (country < 0 || static_cast<size_t>(country) >= list_County.size()) {
        engine::Debug::LogError(fmt::format("UIController: no flag for the saved country {}; showing flag 0", country));
        return &list_County.front();
    }
    return &list_County[static_cast<size_t>(country)];
}

void UIController::ShowFlag() {
    if (!image_Country || !SaveData::Instance())
        return;
    if (const engine::Sprite *flag = FlagOf(SaveData::Instance()->Country()))
        image_Country->sprite = *flag;
}

void UIController::ShowTrophy(int) { StartCoroutine(TrophyRoutine()); }

// The two waits run in order, and the trophy condition is not checked again once the menu wait has
// begun.
engine::Routine UIController::TrophyRoutine() {
    co_await engine::WaitUntil([] { return GameManager::Instance().GetTrophy(); });
    co_await engine::WaitUntil([] { return GameManager::Instance().gameState == GameState::Menu; });
    if (Guang)
        Guang->Play();
    if (!rawImage_Trophy)
        co_return;
    auto *rect = dynamic_cast<engine::RectTransform *>(&rawImage_Trophy->transform());
    if (rect)
        rect->SetAnchoredPosition(engine::Vector2(0.f, 0.f));
    // The image grows from nothing to 1.5 in 0.7 s, holds for 0.2 s, then shrinks while flying to
    // the trophy tab for 0.5 s, 1.4 s in all. The position reset above matters because an earlier
    // run leaves the image at the tab.
    rawImage_Trophy->transform().SetLocalScale(engine::Vector3(0.f));
    engine::Ref<engine::RawImage> trophy = rawImage_Trophy;
    engine::Ref<engine::GameObject> target = btn_Trophy;
    // The callback holds Refs because either object may be destroyed while the image grows. The
    // tab's position is read when the growth ends, so the flight aims at where the tab is then.
    engine::DOScale(rawImage_Trophy->transform(), 1.5f, 0.7f)->OnComplete([trophy, target] {
        if (!trophy)
            return;
        engine::DOScale(trophy->transform(), 0.f, 0.5f)->SetDelay(0.2f);
        if (target)
            engine::DOMove(trophy->transform(), target->transform().position(), 0.5f)->SetDelay(0.2f);
    });
}

void UIController::AirdropMove() {
    if (!btn_Airdrop)
        return;
    btn_Airdrop->SetActive(true);
    engine::Transform &t = btn_Airdrop->transform();
    // Endless yoyo loops: the tilt takes 2 s each way and the sideways drift 8 s each way, so the
    // two movements run independently.
    engine::DORotate(t, engine::Vector3(0.f, 0.f, 10.f), 2.f)
        ->SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
    if (tr_AirdropPos)
        engine::DOLocalMoveX(t, tr_AirdropPos->localPosition().x, 8.f)
            ->SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
}

// Changes only the active flag. LastOpen still names the page the tabs regard as open, and a bad
// index is ignored without the error line HomePage would write.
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
        // The record may outlive this controller, so the subscriber holds a Ref and does nothing
        // once the controller is gone.
        save->PropertyChanged.Add([self](SaveData &record, const std::string &property) {
            if (self)
                self->Display(record, property);
        });
    }
    menu::Listen(EventTypeEnum::ShowTips, this, &UIController::ShowTips, listeningTips_);
    // Subscribers hear only of changes, so the values already in the record have to be written
    // once by hand. This path does not punch the money label.
    InitDisplay();
    AudioManager::Instance();
    Enter();
}

void UIController::InitDisplay() {
    SaveData *save = SaveData::Instance();
    if (!save)
        return;
    menu::SetText(text_Money, std::to_string(save->Money()));
    menu::SetText(text_PlayerName, save->PlayerName());
    menu::SetText(text_Rank, "NO." + std::to_string(save->NowRank()));
    ShowFlag();
}

// Properties are matched by name, so these strings must equal the names the record reports; other
// names are ignored.
void UIController::Display(SaveData &record, const std::string &property) {
    if (property == "Money") {
        PunchMoney();
        menu::SetText(text_Money, std::to_string(record.Money()));
    } else if (property == "PlayerName") {
        menu::SetText(text_PlayerName, record.PlayerName());
    } else if (property == "Country") {
        ShowFlag();
    } else if (property == "NowRank") {
        menu::SetText(text_Rank, "NO." + std::to_string(record.NowRank()));
    }
}

void UIController::PunchMoney() {
    if (!text_Money)
        return;
    engine::Ref<engine::Transform> label(text_Money->transform());
    // The way back aims at the fixed resting scale, not at the scale found on entry. A punch
    // started in the middle of another, as with a stream of coins, therefore does not shift the
    // label's resting size.
    engine::DOScale(text_Money->transform(), kPunchScale, kPunchTime)->OnComplete([label] {
        if (label)
            engine::DOScale(*label, kRestScale, kPunchTime);
    });
}

// Maps the panel kind to a list index by hand, so the enum's own order does not matter. Unlike
// HomePage it returns null without a log line, and callers must check the result.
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

// The banner and the two buttons come first because the early returns below concern the menu
// advert alone.
void UIController::Enter() {
    StartCoroutine(BannerRoutine());
    ShowAssociatedButtons(true);
    SaveData *save = SaveData::Instance();
    const int completeLevel = save ? save->CompleteLevel() : 0;
    // The lowest bit is set for odd levels: 3 returns here, 4 goes on. A missing record counts as
    // level 0, which is even.
    if (completeLevel & 1)
        return;
    auto &looked = GameManager::Instance().AllLookedADLevel;
    if (std::find(looked.begin(), looked.end(), completeLevel) != looked.end())
        return;
    // The list lives in the game manager, so a second entry at level 4 finds the 4 and returns.
    // The level is noted before the request and counts as used whatever becomes of the advert.
    looked.push_back(completeLevel);
    SDK::ShowIV();
}

engine::Routine UIController::BannerRoutine() {
    co_await engine::WaitForSeconds(kBannerDelay);
    SDK::ShowBanner();
}

// Slides vertically only: the target x is 0, so a rect resting at another x would be pulled to the
// centre of its anchors. A time of zero or less places it at once without a tween.
void UIController::SlideTo(engine::RectTransform *rect, float y, float time) {
    if (!rect)
        return;
    engine::Ref<engine::RectTransform> ref(rect);
    if (time <= 0.f) {
        rect->SetAnchoredPosition(engine::Vector2(0.f, y));
        return;
    }
    // Both callbacks check the Ref, since the rect can be destroyed during the slide.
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
    SlideTo(tr_TopBar.Get(), kTopBarHiddenY, time);
}

// Each part returns to an anchored y of 0, so the scene must lay them out with 0 as their resting
// place. Clearing the overlay here undoes GameFailedExit.
void UIController::ShowDownPanel(float time) {
    AudioManager::Instance().ChangeBgm(AudioType::主界面BGM);
    if (StagePanel *stage = StagePanel::Current())
        SlideTo(stage->image_BlackBgRect(), 0.f, time);
    SlideTo(tr_DownPanel.Get(), 0.f, time);
    SlideTo(tr_TopBar.Get(), 0.f, time);
    SetFailedOverlay(false);
}

void UIController::GameFailedExit() { SetFailedOverlay(true); }

void UIController::SetFailedOverlay(bool shown) {
    if (M_GameFailedCanvasGroup)
        M_GameFailedCanvasGroup->alpha = shown ? 1.f : 0.f;
    // Zero alpha only makes the overlay invisible; the image would still catch presses meant for
    // the menu, so its raycast target is switched along with it.
    if (M_GameFailedImage)
        M_GameFailedImage->raycastTarget = shown;
    if (M_FailImage)
        M_FailImage->SetEnabled(shown);
}

// The routine runs on this controller, which survives stage loads, so a request made during a
// stage still comes through in the menu. Each call starts its own routine and pushes its own
// prompt.
void UIController::ShowRate() { StartCoroutine(RateRoutine()); }

engine::Routine UIController::RateRoutine() {
    co_await engine::WaitUntil([] { return GameManager::Instance().gameState == GameState::Menu; });
    UIManager::Instance().PushPanel(UIPanelType::RatePanel);
}

} // namespace game
