/*
 * Runs the stage chooser: it picks the level, loads its scene, switches the selected weapon and
 * starts the battle. Awake wires the arrows and the list and loads the first scene directly; Start
 * places the list and only then listens to it. Later loads, from a finished snap or from
 * MyLoadScene, go through StartLoad, which runs one coroutine at a time; both coroutines end in
 * LoadFinished, which starts a waiting request. The current level is kept in GameManager, the
 * selected weapon in the save data and the row of the loaded scene in scendDataHid.
 */
#include "game/stage/StagePanel.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/LogServerManager.h"
#include "game/stage/BulletScript.h"
#include "game/stage/GameManager.h"
#include "game/stage/LevelItem.h"
#include "game/stage/PlayerPointReset.h"
#include "game/stage/StageMenu.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

constexpr float kLoadSettleSeconds = 0.2f;
constexpr float kLoadSettleSeconds2 = 0.1f;
constexpr float kActivationProgress = 0.9f;
constexpr float kCounterFade = 0.2f;

SaveData *Save() { return SaveData::Instance(); }

/// The level after the highest cleared one, counted without overflow; with the last level cleared, the last level.
int NextLevel() {
    // Without save data nothing counts as cleared, so level 1 is next. A negative record is raised
    // to 0 first, and the maximum is tested before 1 is added.
    const int done = Save() ? Save()->CompleteLevel() : 0;
    return done >= MyData::kMaxLevel ? MyData::kMaxLevel : (done < 0 ? 0 : done) + 1;
}

// Adds a click handler and does nothing for a button that is not set. Handlers add up, so binding
// the same button twice would run both.
void Bind(const engine::Ref<engine::GameObject> &button, std::function<void()> fn) {
    if (!button)
        return;
    UIEventListener::GET(*button).OnClick.Add([fn = std::move(fn)](engine::GameObject &) { fn(); });
}

} // namespace

StagePanel *StagePanel::Current() { return current_.Get(); }

std::string StagePanel::SceneNameOf(const MySceneData &row) { return fmt::format("场景{}H", row.Scene); }

// Null when there is no backdrop or when its transform is not a RectTransform.
engine::RectTransform *StagePanel::image_BlackBgRect() const {
    return image_BlackBg ? dynamic_cast<engine::RectTransform *>(&image_BlackBg->transform()) : nullptr;
}

void StagePanel::Awake() {
    UIBase::Awake();
    current_ = this;
    list_WeaponModel.clear();
    if (modelContent) {
        for (engine::Transform *child : modelContent->children())
            list_WeaponModel.emplace_back(&child->gameObject());
    }
    // The handlers capture a Ref instead of the bare pointer and test it on each call, because a
    // click or a list request may come after the panel is gone.
    engine::Ref<StagePanel> self(this);
    Bind(btn_Left, [self] {
        if (self)
            self->btn_LeftClick();
    });
    Bind(btn_Right, [self] {
        if (self)
            self->btn_RightClick();
    });
    if (listView2) {
        listView2->Init(kLevelCount, [self](engine::ListView &view, int64_t index) -> engine::ListViewItem * {
            return self ? self->OnGetItemByIndex(view, index) : nullptr;
        });
    }
    // Sets the current level that Start later passes to MoveListTo, so it has to run here and not
    // after Start.
    Init();
    engine::Debug::Log(gameObject().name());
}

// Fills one list cell. The list index is used as the level number itself, without an offset.
engine::ListViewItem *StagePanel::OnGetItemByIndex(engine::ListView &listView, int64_t index) {
    if (index < 0)
        return nullptr;
    const MySceneData *row = nullptr;
    try {
        row = &MyData::GetSceneDataByID(static_cast<int>(index));
    } catch (const std::exception &) {
        row = nullptr; // level 0 and levels the table cannot give: an empty cell
    }
    engine::ListViewItem *item = listView.NewItem("level");
    if (!item)
        return nullptr;
    if (auto *cell = item->gameObject().GetComponent<LevelItem>()) {
        // One-time set-up belongs to a cell's first use, while the data is set on every request,
        // since a reused cell may have shown another level.
        if (item->firstUse())
            cell->Init();
        cell->SetItemData(row);
    }
    return item;
}

void StagePanel::MoveListTo(int level) {
    if (!listView2)
        return;
    listView2->MoveToItemIndex(level, kListOffset);
    // Finishing the snap at once puts the list on the level without a slide. The target is then
    // released with -1, so that the player's next drag can settle on another cell.
    listView2->SetSnapTarget(level);
    listView2->FinishSnapImmediately();
    listView2->SetSnapTarget(-1);
    // Cells already on screen were drawn from the record as it was; a win has just changed their stars.
    listView2->RefreshAllShownItems();
}

void StagePanel::Update() {
    if (!listView2)
        return;
    // The list may be dragged past the unlocked levels but is pulled back: with level 5 next and
    // cell 7 nearest, the target becomes 5. unLockLevel lifts this limit.
    const int next = NextLevel();
    if (!unLockLevel && listView2->nearestItemIndex() > next) {
        listView2->SetSnapTarget(next);
    } else if (!listView2->snapping()) {
        listView2->SetSnapTarget(-1); // a clamp from before must not hold later snaps
    }
    // Comes after the target is chosen and before the distances are read below, so both belong to
    // the same frame.
    listView2->UpdateSnapData();
    // The cells' fade and size follow their distances from the snap centre alone: a resting list keeps them, and
    // only the nearest cell's backdrop turns.
    fadeNow_.clear();
    listView2->ForEachShownItem([&](engine::ListViewItem &item) {
        fadeNow_.push_back({&item, item.itemIndex(), item.distanceToSnapCenter()});
    });
    // The index is compared along with the cell and its distance, so a cell reused for another
    // level at the same spot still counts as a change. The swap keeps the new values for the next
    // frame and lets both buffers reuse their memory.
    if (fadeNow_ != fadedFrom_) {
        std::swap(fadeNow_, fadedFrom_);
        FadeCells(listView2->nearestItemIndex());
    }
    // 360 x 0.05 is 18 degrees per second, one turn in 20 seconds.
    if (turning_)
        turning_->Rotate(engine::Vector3(0.f, 0.f, -360.f * engine::Time::deltaTime() * 0.05f));
}

void StagePanel::FadeCells(int64_t nearest) {
    // Cleared first, so that the former nearest backdrop stops turning even when the new nearest
    // cell has none.
    turning_ = nullptr;
    listView2->ForEachShownItem([&](engine::ListViewItem &item) {
        // Falls linearly with the distance on either side: 1 at the centre, 0.5 at half of
        // kCellFadeDistance, and 0.2 from four fifths of it outwards. The same value serves as
        // opacity and scale.
        const float v =
            engine::Mathf::Clamp(1.f - std::fabs(item.distanceToSnapCenter()) / kCellFadeDistance, 0.2f, 1.f);
        auto *cell = item.gameObject().GetComponent<LevelItem>();
        if (!cell || !cell->mContentRootObj)
            return;
        if (auto *group = cell->mContentRootObj->GetComponent<engine::CanvasGroup>())
            group->alpha = v;
        cell->mContentRootObj->transform().SetLocalScale(engine::Vector3(v, v, 1.f));
        if (item.itemIndex() == nearest && cell->bg)
            turning_ = cell->bg;
    });
}

void StagePanel::OnDestroy() {
    // Another panel may have woken and taken the place meanwhile; its entry must stay.
    if (current_.Get() == this)
        current_ = nullptr;
    // The weapon list belongs to the save data and not to this panel, so the handler added in
    // Start has to be taken out here.
    if (insertToken_ >= 0) {
        if (SaveData *save = Save())
            save->List_WeaponGot().OnInsert.Remove(insertToken_);
    }
}

void StagePanel::Init() {
    if (!MyData::LoadError().empty()) {
        MyData::ShowBrokenTablesMessage(); // the error line is written; no stage can be built
        return;
    }
    GameManager &gm = GameManager::Instance();
    // Stored before the row is looked up, so the level is set even when the table has no such row
    // and no scene is loaded.
    gm.SetNowLevel(NextLevel());
    try {
        scendDataHid = MyData::GetSceneDataByID(gm.NowLevel());
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("StagePanel: no level {}: {}", gm.NowLevel(), e.what()));
        return;
    }
    // This first load bypasses StartLoad: it has no fade, and loading_ is not touched.
    engine::SceneManager::LoadScene(SceneNameOf(scendDataHid));
    engine::Resources::UnloadUnused();
}

void StagePanel::Start() {
    // The menu music starts here, not as the panel wakes: the sound manager in the same scene may not have woken yet
    // and would have no music channel to play it on, so the menu stayed silent until the first stage was over.
    AudioManager::Instance().ChangeBgm(AudioType::主界面BGM);
    engine::Ref<StagePanel> self(this);
    Bind(btn_Play, [self] {
        if (self)
            self->btn_PlayClick();
    });
    // The first snap is made before the handlers listen, so it loads nothing.
    MoveListTo(GameManager::Instance().NowLevel());
    if (listView2) {
        listView2->onBeginDrag.AddListener([self] {
            if (self)
                self->BeginDrag();
        });
        listView2->onSnapFinished.AddListener([self](engine::ListView &, engine::ListViewItem &item) {
            if (self)
                self->SnapTo(static_cast<int>(item.itemIndex()));
        });
    }
    if (SaveData *save = Save()) {
        // Keeps the counter's total right when a weapon is gained while the panel exists.
        insertToken_ = save->List_WeaponGot().OnInsert.Add([self](PList<int> &, const PListEventArgs<int> &) {
            if (self && self->text_WeaponCount)
                self->text_WeaponCount->SetText(self->WeaponCountText());
        });
        ShowWeaponModelByIndex(save->nowSelectWeapon);
    }
}

std::string StagePanel::WeaponCountText() const {
    SaveData *save = Save();
    if (!save)
        return {};
    auto &got = save->List_WeaponGot();
    // The starter weapon is owned before the weapon page first writes it into the list: a new player has 1 of 1.
    if (got.Count() == 0)
        return "My Gun 1/1";
    // The position is shown counting from 1: the second of three owned weapons reads "My Gun 2/3".
    return fmt::format("My Gun {}/{}", got.IndexOf(save->nowSelectWeapon) + 1, got.Count());
}

void StagePanel::ShowWeaponModelByIndex(int index) {
    if (text_WeaponCount)
        text_WeaponCount->SetText(WeaponCountText());
    // The index is a weapon id, not a position in the owned list. The model whose object name
    // equals the row's prefab_name is shown; without a row all models are hidden.
    const MyWeaponData *row = MyData::GetMyWeaponDataByID(index);
    for (const auto &model : list_WeaponModel) {
        if (model)
            model->SetActive(row && model->name() == row->prefab_name);
    }
}

// Flashes the counter: 0.2 s up to full opacity, a pause of `delay`, then 0.2 s down to nothing.
// The callbacks hold their own Ref to the text, so they need neither the panel nor a text that
// still exists.
void StagePanel::FadeCounter(float delay) {
    if (!text_WeaponCount)
        return;
    engine::Ref<engine::Text> text = text_WeaponCount;
    auto get = [text] { return text ? text->color : engine::Color::white; };
    auto set = [text](const engine::Color &c) {
        if (text)
            text->color = c;
    };
    engine::DOFade(get, set, 1.f, kCounterFade)->SetTarget(text.Get()).OnComplete([get, set, delay, text] {
        if (text)
            engine::DOFade(get, set, 0.f, kCounterFade)->SetDelay(delay).SetTarget(text.Get());
    });
}

void StagePanel::btn_LeftClick() {
    SaveData *save = Save();
    if (!save)
        return;
    const int i = save->List_WeaponGot().IndexOf(save->nowSelectWeapon);
    // Comes before the range test, so the counter also flashes at the first weapon, where the
    // selection stays as it is.
    FadeCounter(0.1f);
    if (i <= 0)
        return;
    save->nowSelectWeapon = save->List_WeaponGot()[i - 1];
    ShowWeaponModelByIndex(save->nowSelectWeapon);
    AudioManager::Instance().PlaySound(AudioType::切换);
}

void StagePanel::btn_RightClick() {
    SaveData *save = Save();
    if (!save)
        return;
    const int i = save->List_WeaponGot().IndexOf(save->nowSelectWeapon);
    FadeCounter(0.2f);
    // Stops at the last weapon: with three owned, i = 2 gives 3 >= 3.
    if (i + 1 >= save->List_WeaponGot().Count())
        return;
    save->nowSelectWeapon = save->List_WeaponGot()[i + 1];
    ShowWeaponModelByIndex(save->nowSelectWeapon);
    AudioManager::Instance().PlaySound(AudioType::切换);
}

void StagePanel::SelectWeapon(int index) {
    if (SaveData *save = Save())
        save->nowSelectWeapon = index;
    ShowWeaponModelByIndex(index);
}

// Limits a level to the range from 1 to the next unlocked one: with 5 next, 8 becomes 5, 0 becomes
// 1 and 3 stays. With unLockLevel set only the lower bound holds.
int StagePanel::ClampLevel(int level) const {
    const int next = NextLevel();
    if (!unLockLevel && level > next)
        return next;
    return level < 1 ? 1 : level;
}

void StagePanel::SnapTo(int level) {
    // Cleared even when no load follows, because btn_PlayClick refuses to start while it is set.
    isMoving = false;
    GameManager &gm = GameManager::Instance();
    level = ClampLevel(level);
    if (level == gm.NowLevel())
        return;
    gm.SetNowLevel(level);
    // The fade is used only in the menu state; in other states the scene is swapped by PlainLoad.
    StartLoad(Pending{level, gm.gameState == GameState::Menu, {}, {}});
}

// Loads a level behind the black fade whatever the game state. onHasFadeIn runs after the fade-in
// time, onStartFadeOut just before the backdrop clears again. NowLevel is not changed here, so a
// caller that needs it changed must do so.
void StagePanel::MyLoadScene(int LevelIndex, std::function<void()> onHasFadeIn, std::function<void()> onStartFadeOut) {
    StartLoad(Pending{LevelIndex, true, std::move(onHasFadeIn), std::move(onStartFadeOut)});
}

void StagePanel::StartLoad(Pending p) {
    if (!MyData::LoadError().empty()) {
        MyData::ShowBrokenTablesMessage();
        return;
    }
    // One load at a time: a request during a load waits, and only the latest one is kept.
    if (loading_) {
        // The callbacks of a request that is replaced here never run.
        pendingLevel_ = std::move(p);
        return;
    }
    // Set before the coroutine starts: PlainLoad can fail and reach LoadFinished before its first
    // wait, and setting the flag afterwards would then block later loads.
    loading_ = true;
    if (p.fade) {
        StartCoroutine(BlackLoad(std::move(p)));
    } else {
        StartCoroutine(PlainLoad(std::move(p)));
    }
}

void StagePanel::LoadFinished() {
    // Must be cleared before StartLoad is called below, or the waiting request would only be
    // queued again.
    loading_ = false;
    if (!pendingLevel_)
        return;
    Pending next = std::move(*pendingLevel_);
    // Moving the value out does not empty the optional; without the reset the same request would
    // be started again after the next load.
    pendingLevel_.reset();
    StartLoad(std::move(next));
}

void StagePanel::FadeBlack(float alpha, float seconds) {
    IStageMenu *menu = StageMenu();
    engine::RawImage *bg = menu ? menu->BlackBackdrop() : nullptr;
    // Without a menu or a backdrop there is no fade, but BlackLoad still waits for the same time.
    if (!bg)
        return;
    engine::Ref<engine::RawImage> ref(bg);
    engine::DOFade([ref] { return ref ? ref->color : engine::Color(0.f, 0.f, 0.f, 0.f); },
                   [ref](const engine::Color &c) {
                       if (ref)
                           ref->color = c;
                   },
                   alpha, seconds)
        ->SetTarget(bg);
}

engine::Routine StagePanel::BlackLoad(Pending p) {
    isBlackLoad = true;
    if (IStageMenu *menu = StageMenu())
        menu->ShowAssociatedButtons(true);
    BulletScript::CloseAll();
    FadeBlack(1.f, kFadeSeconds);
    if (PlayerPointReset *start = PlayerPointReset::_instance.Get())
        start->Reset();
    // Gives the backdrop time to turn black, so the callback and the scene change happen out of
    // sight.
    co_await engine::WaitForSeconds(kFadeSeconds);
    if (p.onHasFadeIn)
        p.onHasFadeIn();
    MySceneData row;
    try {
        row = MyData::GetSceneDataByID(p.level);
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("StagePanel: no level {}: {}", p.level, e.what()));
        // A failed lookup has to undo what was begun: the Play button is freed, the backdrop
        // cleared and the next request let through. onStartFadeOut does not run in this case.
        isBlackLoad = false;
        FadeBlack(0.f, kFadeSeconds);
        LoadFinished();
        co_return;
    }
    auto op = engine::SceneManager::LoadSceneAsync(SceneNameOf(row));
    // The new scene may load but not appear until both settle waits are over and the progress has
    // reached 0.9.
    if (op)
        op->allowSceneActivation = false;
    co_await engine::WaitForSeconds(kLoadSettleSeconds);
    co_await engine::WaitForSeconds(kLoadSettleSeconds2);
    if (op) {
        // The bare pointer stays valid during the waits because op lives in the coroutine's frame.
        engine::AsyncOperation *load = op.get();
        co_await engine::WaitUntil([load] { return load->progress() >= kActivationProgress; });
        op->allowSceneActivation = true;
        co_await engine::WaitUntil([load] { return load->isDone(); });
    }
    co_await engine::WaitForEndOfFrame();
    if (p.onStartFadeOut)
        p.onStartFadeOut();
    FadeBlack(0.f, kFadeSeconds);
    // Has to precede LoadFinished, which may start another BlackLoad that sets the flag again. The
    // row is likewise stored first, so a following load starts from finished state.
    isBlackLoad = false;
    scendDataHid = row;
    LoadFinished();
}

// Loads without the fade, the settle waits and the clean-up of bullets and player position. The
// callbacks of the request are not called; SnapTo, which leads here, passes none.
engine::Routine StagePanel::PlainLoad(Pending p) {
    MySceneData row;
    try {
        row = MyData::GetSceneDataByID(p.level);
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("StagePanel: no level {}: {}", p.level, e.what()));
        LoadFinished();
        co_return;
    }
    auto op = engine::SceneManager::LoadSceneAsync(SceneNameOf(row));
    if (op) {
        op->allowSceneActivation = false;
        engine::AsyncOperation *load = op.get();
        co_await engine::WaitUntil([load] { return load->progress() >= kActivationProgress; });
        op->allowSceneActivation = true;
        co_await engine::WaitUntil([load] { return load->isDone(); });
    }
    scendDataHid = row;
    LoadFinished();
}

void StagePanel::btn_PlayClick() {
    // Play is refused while a scene is loading or the list is moving, so that a battle does not
    // begin in a scene about to be replaced.
    if (isBlackLoad || isMoving || LoadBusy())
        return;
    if (!MyData::LoadError().empty()) {
        MyData::ShowBrokenTablesMessage();
        return;
    }
    GameManager &gm = GameManager::Instance();
    IStageMenu *menu = StageMenu();
    if (menu) {
        menu->HideDownPanel(0.5f);
        menu->ShowAssociatedButtons(false);
    }
    WaveManager *wave = WaveManager::_instance.Get();
    // Hands the areas held by GameManager to the current stage's spawner before the battle state
    // is set.
    if (wave) {
        wave->SetFlyAnimalArea(gm.flyAnimalAREA.Get());
        wave->SetDuckAnimalArea(gm.duckSpwanCenterPos.Get());
    }
    GameObjectPool::Instance().DropKey("EffectClip3d");
    if (menu)
        menu->ShowHomePage(IStageMenu::kStagePage, false);
    if (wave)
        wave->isFishComeOut = true;
    AudioManager::Instance().PauseBGM();
    // The battle panel, the battle state and the log entry follow only when this succeeds. Without
    // save data weapon 0 is requested.
    if (!gm.InitPlayerController(Save() ? Save()->nowSelectWeapon : 0))
        return;
    UIManager::Instance().PushPanel(UIPanelType::BattlePanel);
    gm.gameState = GameState::Battle;
    LogServerManager::Instance().LogStartBattle();
}

} // namespace game
