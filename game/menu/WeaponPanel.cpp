/*
 * Builds the weapon shop and gives the offers access to its models through Current. Awake
 * registers the panel, makes sure a weapon is owned, then copies the template cell for each weapon
 * row it finds and fills the copy. OnGetItemByIndex fills list entries by the same steps, but sets
 * up the Buy binding only once for each entry.
 */
#include "game/menu/WeaponPanel.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/ListViewItem.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/menu/WeaponItem.h"

namespace game {

WeaponPanel *WeaponPanel::Current() { return current_.Get(); }

void WeaponPanel::Awake() {
    current_ = this;
    menu::BindClick(close, this, &WeaponPanel::DownShow);
    // The starter weapon is always owned.
    PList<int> &owned = SaveData::Instance()->List_WeaponGot();
    // Must come before the cells are filled, as they read the owned list to choose their look.
    if (owned.Count() == 0)
        owned.Add(0);
    if (!shopObj)
        return;
    MyData::InitMyData();
    const int n = static_cast<int>(DataManager::Instance().list_WeaponData.size());
    // Expects ids to run from 0 without gaps: 5 rows mean ids 0 to 4. An id without a row is
    // logged and gets no cell.
    for (int id = 0; id < n; ++id) {
        const MyWeaponData *row = MyData::GetMyWeaponDataByID(id);
        if (!row) {
            engine::Debug::LogError("WeaponPanel: the weapon table has no weapon " + std::to_string(id));
            continue;
        }
        engine::GameObject &cell = engine::Instantiate(*shopObj, shopObj->transform().parent(), false);
        cell.SetName(shopObj->name() + "_" + std::to_string(id));
        auto *item = cell.GetComponent<WeaponItem>();
        if (!item)
            continue;
        item->Init();
        item->SetItemData(*row, RenderTextureOf(row->prefab_name));
        cells_.push_back(&cell);
    }
    shopObj->SetActive(false);
}

void WeaponPanel::OnDestroy() {
    // Another panel may have registered since, and its registration must survive this one's
    // destruction.
    if (current_.Get() == this)
        current_ = nullptr;
}

const engine::TextureRef *WeaponPanel::RenderTextureOf(const std::string &prefabName) const {
    for (const engine::TextureRef &texture : list_RenderWeapon) {
        // Compares the whole file name, extension included: "guns/a1" matches "a1", but
        // "guns/a1.png" does not. The returned pointer refers into list_RenderWeapon and lasts
        // only while that vector is unchanged.
        if (std::filesystem::path(texture.path).filename().string() == prefabName)
            return &texture;
    }
    return nullptr;
}

engine::ListViewItem *WeaponPanel::OnGetItemByIndex(engine::ListView &listView, int index) {
    const int n = static_cast<int>(DataManager::Instance().list_WeaponData.size());
    const MyWeaponData *row = index >= 0 && index < n ? MyData::GetMyWeaponDataByID(index) : nullptr;
    if (!row)
        return nullptr;
    engine::ListViewItem *entry = listView.NewItem("item_WeaponPanel");
    if (!entry)
        return nullptr;
    auto *item = entry->GetComponent<WeaponItem>();
    if (!item)
        return entry;
    // Init binds the click, so a recycled entry must not run it again.
    if (entry->firstUse())
        item->Init();
    item->SetItemData(*row, RenderTextureOf(row->prefab_name));
    return entry;
}

void WeaponPanel::UpShow() { UIController::Instance().SlideUp(*this); }

void WeaponPanel::DownShow() { UIController::Instance().SlideDown(*this); }

} // namespace game
