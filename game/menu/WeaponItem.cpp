/*
 * Fills one shop cell and carries out its purchase. SetItemData stores the weapon's row, looks for
 * the matching model under DisplayContent and ends in RefreshData, which picks the owned or
 * not-owned look from the saved list. A click on Buy takes the money, adds the id to that same
 * list and runs RefreshData again, so the save decides what the cell shows. Enabling and disabling
 * the cell switches its model on and off through DisplayChild.
 */
#include "game/menu/WeaponItem.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/DataManager.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"
#include "game/stage/StagePanel.h"

namespace game {

namespace {

/// Sorts the owned list ascending in place (the list raises nothing for a reorder).
void SortOwned(PList<int> &owned) {
    std::vector<int> sorted = owned.Items();
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < owned.Count(); ++i)
        owned[i] = sorted[static_cast<size_t>(i)];
}

} // namespace

void WeaponItem::Init() { menu::BindClick(btn_Buy, this, &WeaponItem::btn_BuyClick); }

void WeaponItem::SetItemData(const MyWeaponData &itemData, const engine::TextureRef *texture) {
    weaponData = itemData;
    if (DisplayContent) {
        engine::Transform &holder = DisplayContent->transform();
        // The search runs from the last child down, so of two children with the same name the
        // later one wins.
        for (int i = holder.childCount() - 1; i >= 0; --i) {
            if (holder.GetChild(i).gameObject().name() == itemData.prefab_name) {
                mItemDataIndex = i;
                break;
            }
        }
    }
    // RefreshData looks up ownership by ID, so ID has to be set before the call at the end.
    ID = itemData.id;
    if (rawImage_Gun)
        rawImage_Gun->texture = texture ? *texture : engine::TextureRef{};
    menu::SetText(text_Bullet, std::to_string(itemData.bulletCount));
    menu::SetText(text_Power, fmt::format("{}", itemData.power));
    menu::SetText(text_Money, std::to_string(itemData.money));
    // Power 5.5 gives 5.5 / 11 = 0.5, a half-filled bar; 7 bullets give 7 / 14 = 0.5 in the other
    // one.
    if (_Power_Slider)
        _Power_Slider->SetValue(itemData.power / kFullPower);
    if (_Bullet_Slider)
        _Bullet_Slider->SetValue(static_cast<float>(itemData.bulletCount) / kFullBullets);
    menu::SetText(text_Name, itemData.name);
    RefreshData();
}

void WeaponItem::RefreshData() {
    const bool owned = SaveData::Instance()->List_WeaponGot().Contains(ID);
    if (titlelight)
        titlelight->sprite = owned ? titlelight_got : titlelight_notgot;
    menu::SetShown(obj_Got, owned);
    menu::SetShown(btn_Buy, !owned);
    if (text_Money)
        text_Money->gameObject().SetActive(!owned);
}

void WeaponItem::btn_BuyClick() {
    SaveData &save = *SaveData::Instance();
    const int price = weaponData.money;
    // Money equal to the price is enough: 100 coins at a price of 100 leave 0.
    if (save.Money() < price) {
        EventCenter::Broadcast(EventTypeEnum::ShowTips, DataManager::Instance().GetLocalText("1047").value_or("1047"));
    } else {
        save.Money(save.Money() - price);
        PList<int> &owned = save.List_WeaponGot();
        if (!owned.Contains(ID)) {
            engine::Debug::Log("Weapon Item add Weapon id:" + std::to_string(ID));
            owned.Add(ID);
        }
        SortOwned(owned);
        // Has to follow Add, because the cell reads its state back from the owned list.
        RefreshData();
        // The cast gives null when there is no stage panel to select in; the purchase still
        // completes.
        if (auto *chooser = dynamic_cast<StagePanel *>(UIController::Instance().GetPanel(UIPanelType::StagePanel)))
            chooser->SelectWeapon(ID);
        AudioManager::Instance().PlaySound(AudioType::购买);
        std::string name;
        for (const WeaponData &row : DataManager::Instance().list_WeaponData) {
            if (row.Id == ID)
                name = row.Name;
        }
        LogServerManager::Instance().LogMoneyChange(price, "购买" + name);
        LogServerManager::Instance().LogItemChange(name, "商店购买");
    }
    UIController::Instance().Enter();
}

void WeaponItem::OnEnable() { StartCoroutine(RefreshAtEndOfFrame()); }

engine::Routine WeaponItem::RefreshAtEndOfFrame() {
    // Data set later in the frame of the enable is in place by the time this resumes. An index
    // still at -1 means no model was matched, and then nothing is refreshed or shown.
    co_await engine::WaitForEndOfFrame();
    if (mItemDataIndex == -1)
        co_return;
    RefreshData();
    if (engine::GameObject *model = DisplayChild())
        model->SetActive(true);
}

void WeaponItem::OnDisable() {
    if (engine::GameObject *model = DisplayChild())
        model->SetActive(false);
}

// Checks the index against the current child count on each call, so callers need only test for
// null. With 3 children, index 3 gives null.
engine::GameObject *WeaponItem::DisplayChild() const {
    if (mItemDataIndex < 0 || !DisplayContent || mItemDataIndex >= DisplayContent->transform().childCount())
        return nullptr;
    return &DisplayContent->transform().GetChild(mItemDataIndex).gameObject();
}

} // namespace game
