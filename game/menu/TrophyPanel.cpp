#include "game/menu/TrophyPanel.h"

#include <string>

#include "game/foundation/save/SaveData2.h"
#include "game/services/LogServerManager.h"

namespace game {

void TrophyPanel::Awake() {
    TrophyPanel_ = this;
    RegisterTrophyRecord(*this);
    UIBase::Awake();
}

void TrophyPanel::OnDestroy() {
    if (TrophyPanel_.Get() == this)
        TrophyPanel_ = nullptr;
    ClearTrophyRecord(*this);
}

void TrophyPanel::GetTrophy(int i) {
    SaveData2::Instance().SetTrophyGet(i, true);
    SaveData2::Instance().SetTrophyTime(i, 0);
    LogServerManager::Instance().LogItemChange("Trophy" + std::to_string(i), "奖杯获得");
}

} // namespace game
