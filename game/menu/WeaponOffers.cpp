/*
 * Runs three weapon offers that share a preview and a reward path. On entry a panel settles
 * WeaponIndex and calls ShowPreview, which borrows a model from the live weapon shop, so the shop
 * must exist for a picture to appear. The advert button goes through AskReward, and the reward
 * callback acts on the WeaponIndex that was previewed. Two of the offers add the weapon to the
 * save with Grant, while the trial only changes the weapon in the running stage. The buttons and
 * callbacks switch the borrowed model off before they close the panel.
 */
#include "game/menu/WeaponOffers.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageDrawing.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/menu/WeaponPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"

namespace game {

namespace {

// The cast yields null when the stage panel is absent, and the selection is then skipped.
void SelectInChooser(int weapon) {
    if (auto *chooser = dynamic_cast<StagePanel *>(UIController::Instance().GetPanel(UIPanelType::StagePanel)))
        chooser->SelectWeapon(weapon);
}

/// Adds a weapon to the owned list (unsorted) with its log line, when it is not owned yet.
void Grant(int weapon, const char *logText) {
    PList<int> &owned = SaveData::Instance()->List_WeaponGot();
    // Keeps ids unique in the saved list, so a reward for an owned weapon leaves it unchanged.
    if (owned.Contains(weapon))
        return;
    engine::Debug::Log(logText + std::to_string(weapon));
    owned.Add(weapon);
}

// Runs the reward at once when isceshi() is true; otherwise it requests an advert under the event
// code the panel listens for. The reward is a plain function pointer, so the lambdas passed in
// cannot capture; they get the panel as an argument and cast it back to its own type.
void AskReward(EventTypeEnum code, void (*now)(WeaponOfferPanel &), WeaponOfferPanel &panel) {
    if (GameManager::Instance().isceshi())
        now(panel);
    else
        GameManager::Instance().ShowRewardAD(static_cast<int>(code));
}

} // namespace

// With table ids 0 to 3 and 0 and 2 owned, the result is {1, 3}; with all four owned it is {3}.
// The result is never empty, so Draw always has something to pick from.
std::vector<int> WeaponOfferPanel::NotOwnedWeapons() {
    MyData::InitMyData();
    std::vector<int> out;
    const PList<int> &owned = SaveData::Instance()->List_WeaponGot();
    for (const MyWeaponData &row : MyData::myweapondatas) {
        if (!owned.Contains(row.id))
            out.push_back(row.id);
    }
    if (out.empty())
        out.push_back(MyData::WeaponMaxID());
    return out;
}

int WeaponOfferPanel::Draw(const std::vector<int> &candidates) {
    if (candidates.empty())
        return 0;
    // Relies on Range leaving out its upper bound: three candidates must give index 0, 1 or 2. The
    // empty case is handled above, as there would be no valid index.
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Uses `w` both as the child position under WeaponContent and as the position in the weapon table,
// so both must be ordered by weapon id. The two lookups are checked separately: without a model
// the numbers can still be shown, and a missing table entry leaves the texts as they were.
void WeaponOfferPanel::ShowPreview(int w) {
    WeaponPanel *shop = WeaponPanel::Current();
    engine::GameObject *content = shop ? shop->WeaponContent.Get() : nullptr;
    if (!content || w < 0 || w >= content->transform().childCount()) {
        engine::Debug::LogError(fmt::format("{}: no preview model for weapon {}", TypeName(), w));
        // Clears the reference so that HidePreview does not act on a model from an earlier
        // preview.
        tempObj = nullptr;
    } else {
        engine::GameObject &model = content->transform().GetChild(w).gameObject();
        model.SetActive(true);
        // Remembered for HidePreview, which reaches only the model shown last.
        tempObj = &model;
        auto *camera = model.GetComponentInChildren<engine::Camera>(true);
        // The picture is the texture the model's own camera renders into, which is why the model
        // has to be active while the offer is open.
        if (rawImage_Weapon && camera && camera->targetTexture)
            rawImage_Weapon->texture = engine::ImageDrawing::MakeTextureRef(camera->targetTexture);
    }
    const auto &weapons = DataManager::Instance().list_WeaponData;
    if (w < 0 || static_cast<size_t>(w) >= weapons.size()) {
        engine::Debug::LogError(fmt::format("{}: the weapon table has no entry {}", TypeName(), w));
        return;
    }
    menu::SetText(text_Bullet, std::to_string(weapons[static_cast<size_t>(w)].Bullet));
    menu::SetText(text_Power, std::to_string(weapons[static_cast<size_t>(w)].Power));
}

void WeaponOfferPanel::HidePreview() {
    if (tempObj)
        tempObj->SetActive(false);
}

void WeaponOfferPanel::Close() { UIManager::Instance().PopPanel(gameObject().name()); }

// ---------------------------------------------------------------- the airdrop offer

void RookiePanel::Awake() {
    // The weapon is fixed before the first opening, so the first preview shows the weapon the reward grants.
    WeaponIndex = kAirdropWeapon;
    UIBase::Awake();
}

void RookiePanel::Start() {
    WeaponIndex = kAirdropWeapon;
    menu::BindClick(btn_AdFree, this, &RookiePanel::btn_AdFreeClick);
    menu::BindClick(btn_No, this, &RookiePanel::btn_NoClick);
    // OnDestroy must name the same event, method and flag to undo this binding.
    menu::Listen(EventTypeEnum::AdRookieWeapon, this, &RookiePanel::Ad8CallBack, listening_);
}

void RookiePanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::AdRookieWeapon, this, &RookiePanel::Ad8CallBack, listening_);
}

void RookiePanel::OnEnter() {
    UIBase::OnEnter();
    SetData();
}

void RookiePanel::SetData() { ShowPreview(WeaponIndex); }

void RookiePanel::btn_AdFreeClick() {
    AskReward(
        EventTypeEnum::AdRookieWeapon, [](WeaponOfferPanel &p) { static_cast<RookiePanel &>(p).Ad8CallBack(); }, *this);
}

// Reached from the advert event or straight from AskReward. The weapon is granted before it is
// selected, so the chooser is given an id that is already in the owned list. Hiding the airdrop
// button withdraws the offer, which declining does not do.
void RookiePanel::Ad8CallBack() {
    Grant(WeaponIndex, "Rookie panel add weapon id:");
    SelectInChooser(WeaponIndex);
    HidePreview();
    menu::SetShown(UIController::Instance().btn_Airdrop, false);
    Close();
}

void RookiePanel::btn_NoClick() {
    HidePreview();
    Close();
}

// ---------------------------------------------------------------- the free weapon offer

void SuperWeaponPanel::Start() {
    menu::BindClick(btn_No, this, &SuperWeaponPanel::btn_NoClick);
    menu::BindClick(btn_AdFree, this, &SuperWeaponPanel::btn_AdFreeClick);
    menu::Listen(EventTypeEnum::AdFreeWeapon, this, &SuperWeaponPanel::Ad4CallBack, listening_);
}

void SuperWeaponPanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::AdFreeWeapon, this, &SuperWeaponPanel::Ad4CallBack, listening_);
}

void SuperWeaponPanel::OnEnter() {
    UIBase::OnEnter();
    SetData();
}

// During a battle it offers a random weapon not owned yet, with the advert button. In any other
// state it plays the failure sound and shows the weapon with the largest id, with only the No
// button; the single candidate makes Draw return exactly that id.
void SuperWeaponPanel::SetData() {
    std::vector<int> candidates;
    if (GameManager::Instance().gameState == GameState::Battle) {
        candidates = NotOwnedWeapons();
        menu::SetShown(btn_AdFree, true);
    } else {
        AudioManager::Instance().PlaySound(AudioType::失败);
        MyData::InitMyData();
        candidates.push_back(MyData::WeaponMaxID());
        menu::SetShown(btn_AdFree, false);
    }
    menu::SetShown(btn_No, true);
    WeaponIndex = Draw(candidates);
    ShowPreview(WeaponIndex);
}

void SuperWeaponPanel::btn_AdFreeClick() {
    AskReward(
        EventTypeEnum::AdFreeWeapon, [](WeaponOfferPanel &p) { static_cast<SuperWeaponPanel &>(p).Ad4CallBack(); },
        *this);
}

void SuperWeaponPanel::Ad4CallBack() {
    GameManager &gm = GameManager::Instance();
    gm.CantMoveScreen = false;
    Grant(WeaponIndex, "super weapon panel add weapon id:");
    SelectInChooser(WeaponIndex);
    HidePreview();
    // The new weapon is also put to use in the stage, besides being saved and selected.
    gm.ChangeWeapon(WeaponIndex);
    Close();
    SetData();
}

void SuperWeaponPanel::btn_NoClick() {
    GameManager &gm = GameManager::Instance();
    gm.CantMoveScreen = false;
    HidePreview();
    Close();
    // Outside a battle, declining leads on to the fail panel. It is pushed after Close, so that
    // the pop does not meet it on top.
    if (gm.gameState != GameState::Battle)
        UIManager::Instance().PushPanel(UIPanelType::FailPanel);
}

// ---------------------------------------------------------------- the trial offer

void TryWeaponPanel::Start() {
    menu::BindClick(btn_AdFree, this, &TryWeaponPanel::btn_AdClick);
    menu::BindClick(btn_No, this, &TryWeaponPanel::btn_NoClick);
    menu::Listen(EventTypeEnum::AdTryWeapon, this, &TryWeaponPanel::Ad7CallBack, listening_);
}

void TryWeaponPanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::AdTryWeapon, this, &TryWeaponPanel::Ad7CallBack, listening_);
}

// The card is the first child of the panel's first child. The result is null when either level is
// empty or that child has no RectTransform, and the callers then go on without the slide.
engine::RectTransform *TryWeaponPanel::Card() const {
    if (transform().childCount() == 0 || transform().GetChild(0).childCount() == 0)
        return nullptr;
    return dynamic_cast<engine::RectTransform *>(&transform().GetChild(0).GetChild(0));
}

void TryWeaponPanel::OnEnter() {
    // OnExit leaves the panel at scale 0, so it has to be restored before the card can be seen
    // again.
    transform().SetLocalScale(engine::Vector3(1.f));
    if (engine::RectTransform *card = Card()) {
        // The card starts at y = -700 and reaches 0 in 0.2 seconds.
        card->SetAnchoredPosition(engine::Vector2(0.f, kCardStartY));
        engine::DOAnchorPosY(*card, 0.f, kCardSeconds);
    }
    SetData();
}

void TryWeaponPanel::OnExit() {
    // The tween finishes after this method has returned, so the lambda holds a reference it can
    // test instead of a bare `this`.
    engine::Ref<engine::GameObject> self(&gameObject());
    if (engine::RectTransform *card = Card()) {
        engine::DOAnchorPosY(*card, 0.f, kCardSeconds)->OnComplete([self] {
            if (self)
                self->transform().SetLocalScale(engine::Vector3(0.f));
        });
    } else {
        transform().SetLocalScale(engine::Vector3(0.f));
    }
    GameManager::Instance().CantMoveScreen = false;
}

void TryWeaponPanel::SetData() {
    WeaponIndex = Draw(NotOwnedWeapons());
    ShowPreview(WeaponIndex);
}

void TryWeaponPanel::btn_AdClick() {
    AskReward(
        EventTypeEnum::AdTryWeapon, [](WeaponOfferPanel &p) { static_cast<TryWeaponPanel &>(p).Ad7CallBack(); }, *this);
}

// Does not call Grant: the weapon changes in the stage, but the saved list stays as it was.
void TryWeaponPanel::Ad7CallBack() {
    HidePreview();
    GameManager::Instance().ChangeWeapon(WeaponIndex);
    Close();
}

void TryWeaponPanel::btn_NoClick() {
    HidePreview();
    Close();
}

} // namespace game
