/*
 * Drives a trophy cell whose state lives in SaveData2: whether the trophy is won and how many
 * seconds of its budget are used. A tap on the payout button pays the table row's money and adds
 * onetime to the used seconds, and Update draws the progress from the same figure. SetItemData
 * fills a cell from a level row; enabling a cell refreshes it and shows a won trophy's 3D display,
 * disabling hides that display.
 */
#include "game/menu/TrophyItem.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/TrophyData.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"

namespace game {

namespace {

/// The levels searched for the one awarding a trophy.
constexpr int kFirstLevel = 1, kLastLevel = 100;

} // namespace

void TrophyItem::Init() { menu::BindClick(button_AddMoney, this, &TrophyItem::button_AddMoneyClick); }

const TrophyData *TrophyItem::Row() const {
    // ID is used directly as the row index, so the table's order has to match the trophy ids.
    const auto &rows = DataManager::Instance().list_TrophyData;
    if (ID < 0 || static_cast<size_t>(ID) >= rows.size()) {
        engine::Debug::LogError(fmt::format("TrophyItem: the trophy table has no row {}; the cell is skipped", ID));
        return nullptr;
    }
    return &rows[static_cast<size_t>(ID)];
}

int TrophyItem::Used() const {
    const auto &times = SaveData2::Instance().Trophytime();
    auto it = times.find(ID);
    // No entry means nothing has been used yet.
    return it == times.end() ? 0 : it->second;
}

bool TrophyItem::Obtained() const {
    const auto &got = SaveData2::Instance().List_TrophyGet();
    auto it = got.find(ID);
    return it != got.end() && it->second;
}

void TrophyItem::SetItemData(const MySceneData &level, const engine::TextureRef *texture, int /*index*/) {
    ID = level.TrophyLevel;
    if (rawImage_Trophy)
        rawImage_Trophy->texture = texture ? *texture : engine::TextureRef{};
    if (const TrophyData *row = Row()) {
        totalSeconds = row->Time;
        menu::SetText(text_AddMoney, "+" + std::to_string(row->Money));
    }
    // The lowest level naming this trophy wins; with none in 1 to 100 the label keeps its text.
    for (int id = kFirstLevel; id <= kLastLevel; ++id) {
        if (MyData::GetSceneDataByID(id).TrophyLevel == ID) {
            menu::SetText(text_TrophyLevel, std::to_string(id));
            break;
        }
    }
    RefreshState();
}

void TrophyItem::RefreshState() {
    onetime = kPayoutSeconds;
    const bool got = Obtained();
    menu::SetShown(Found, got);
    menu::SetShown(NotFound, !got);
}

void TrophyItem::button_AddMoneyClick() {
    // The button sits in the found view; a cell whose trophy is not won has nothing to pay.
    if (!Obtained())
        return;
    const TrophyData *row = Row();
    if (!row)
        return;
    const int used = Used();
    // The tap that would use up the budget is refused: with 180 s in total, taps at 0 and 60 used
    // pay, and at 120 used the 60 left open the dialog.
    if (onetime >= totalSeconds - used) {
        UIManager::Instance().PushPanel(UIPanelType::RefreshTrophyPanel);
        return;
    }
    UIController::Instance().AddMoney(row->Money, kPayoutCoins);
    LogServerManager::Instance().LogMoneyChange(row->Money, "奖杯" + std::to_string(ID) + "加钱");
    SaveData2::Instance().SetTrophyTime(ID, used + onetime);
}

void TrophyItem::Update() {
    if (ID == -1 || !Obtained())
        return;
    const int used = Used();
    // The bar shows the share left and the text the seconds used: 60 of 180 used gives a fill of
    // 0.67 and "60s".
    if (image_Progress && totalSeconds > 0)
        image_Progress->SetFillAmount(static_cast<float>(totalSeconds - used) / static_cast<float>(totalSeconds));
    menu::SetText(text_Progress, used == 0 ? "" : std::to_string(used) + "s");
}

void TrophyItem::OnEnable() { StartCoroutine(RefreshAtEndOfFrame()); }

engine::Routine TrophyItem::RefreshAtEndOfFrame() {
    // Waiting for the end of the frame lets an ID set later in the same frame count.
    co_await engine::WaitForEndOfFrame();
    if (ID == -1)
        co_return;
    RefreshState();
    if (Obtained()) {
        if (engine::GameObject *display = DisplayChild())
            display->SetActive(true);
    }
}

void TrophyItem::OnDisable() {
    if (ID == -1)
        return;
    if (engine::GameObject *display = DisplayChild())
        display->SetActive(false);
}

engine::GameObject *TrophyItem::DisplayChild() const {
    // Ids start at 1 here: ID 3 takes child 2, while 0 or an id beyond the last child has no
    // display.
    if (!DisplayContent || ID < 1 || ID > DisplayContent->childCount())
        return nullptr;
    return &DisplayContent->GetChild(ID - 1).gameObject();
}

void TrophyListItem::Init() {
    for (auto &item : mItemList) {
        if (item)
            item->Init();
    }
}

} // namespace game
