/*
 * Pages through the animal table in a ring, with index as the current position. Each arrow moves
 * index, fills in the texts, replaces the model in the display and makes the display visible. The
 * model hangs under one holder object, which is destroyed whole before the next is built.
 */
#include "game/menu/HookPanel.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/tables/MyData.h"
#include "game/menu/FishModel.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"

namespace game {

namespace {

const engine::Vector3 kHolderPosition{0.f, 0.619f, -1.717f};
constexpr float kHolderYaw = -90.f;
constexpr float kHighlight = 1.1f;

} // namespace

void HookPanel::Awake() {
    UIBase::Awake();
    menu::BindClick(Button_Left, this, &HookPanel::ToLeft);
    menu::BindClick(Button_Right, this, &HookPanel::ToRight);
}

// Just the position goes back to the first animal here; the texts and the model change through
// SetHookItemData.
void HookPanel::OnEnter() {
    UIBase::OnEnter();
    index = 0;
}

void HookPanel::UpShow() { UIController::Instance().SlideUp(*this); }

void HookPanel::DownShow() { UIController::Instance().SlideDown(*this); }

void HookPanel::CloseAll() {
    if (EnemyPrefabDisplay)
        EnemyPrefabDisplay->gameObject().SetActive(false);
}

// The number passed in is ignored; this just makes the display visible again after CloseAll.
void HookPanel::Show(int) {
    if (EnemyPrefabDisplay)
        EnemyPrefabDisplay->gameObject().SetActive(true);
}

void HookPanel::ToLeft() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    index -= 1;
    // Ids are taken to run from 0 to the count minus 1. With 30 animals, going left from 0 shows
    // 29, and going right from 29 shows 0.
    if (index < 0)
        index = MyData::EnemyMaxCount() - 1;
    SetHookItemData(index);
    Show(index);
}

void HookPanel::ToRight() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    index += 1;
    if (index > MyData::EnemyMaxCount() - 1)
        index = 0;
    SetHookItemData(index);
    Show(index);
}

// Doesn't touch index, so a direct call with another animal leaves the paging position where it
// was. An unknown id changes nothing on the page.
void HookPanel::SetHookItemData(int x) {
    const MyEnemyData *row = MyData::GetEnemyDataByID(x);
    if (!row) {
        engine::Debug::LogError(fmt::format("HookPanel: the animal table has no animal {}", x));
        return;
    }
    if (Text_Name) {
        Text_Name->fontSize = kNameFontSize;
        Text_Name->SetText(row->englishName);
    }
    menu::SetText(Text_Money, std::to_string(row->money));
    changemodel(x);
}

void HookPanel::changemodel(int id) {
    const MyEnemyData *row = MyData::GetEnemyDataByID(id);
    if (!row || !EnemyPrefabDisplay)
        return;
    // The previous model goes first, so quick paging never leaves two in the display.
    if (lastobj)
        engine::Object::Destroy(lastobj.Get());
    // Cleared at once, so the reference never outlives the model it named.
    lastobj = nullptr;
    engine::GameObject &holder = engine::GameObject::Create("fishmode", EnemyPrefabDisplay.Get());
    holder.transform().SetLocalPosition(kHolderPosition);
    // The position is relative to the display but the rotation is set in world terms, so turning
    // the display doesn't change the side the new model shows.
    holder.transform().SetRotation(engine::Quat::Euler(0.f, kHolderYaw, 0.f));
    holder.transform().SetLocalScale(engine::Vector3(1.f));
    fishmode = &holder;
    // Unwrapping puts the model's parts and the animator on the holder, so destroying lastobj
    // clears both at the next change.
    menu::LoadFishModel(*row, holder, true, anmController, kHighlight, &holder);
    lastobj = &holder;
}

std::shared_ptr<engine::RenderTexture> HookPanel::GetTextrue(int id) const {
    const MyEnemyData *row = MyData::GetEnemyDataByID(id);
    if (row && EnemyPrefabDisplay) {
        // Just direct children are compared, by the row's name. A match without a camera doesn't
        // end the search, so a later child of the same name can still supply the texture.
        for (int i = 0; i < EnemyPrefabDisplay->childCount(); ++i) {
            engine::Transform &child = EnemyPrefabDisplay->GetChild(i);
            if (child.name() != row->name)
                continue;
            if (auto *camera = child.gameObject().GetComponentInChildren<engine::Camera>(true))
                return camera->targetTexture;
        }
    }
    // An unknown animal has no name to report, so the message falls back to its id.
    engine::Debug::LogError("找不到" + (row ? row->chineseName : std::to_string(id)) + "的book投影");
    return {};
}

} // namespace game
