/*
 * Holds the parts of the broadcast table that do not depend on a listener's signature: the shared
 * map, its cleaning, the queries on it and the code names used in error texts. The templates in
 * the header add, remove and call listeners through this same map. Listeners whose receiver is
 * gone can stay listed until the next AddListener for their code, which prunes first.
 */
#include "game/foundation/core/EventCenter.h"

#include <algorithm>

namespace game {

const char *EventTypeName(EventTypeEnum code) {
    switch (code) {
    case EventTypeEnum::AddScore:
        return "AddScore";
    case EventTypeEnum::AdDoubleLevelReward:
        return "AdDoubleLevelReward";
    case EventTypeEnum::AdRespawn:
        return "AdRespawn";
    case EventTypeEnum::AdRefreshTrophy:
        return "AdRefreshTrophy";
    case EventTypeEnum::AdFreeWeapon:
        return "AdFreeWeapon";
    case EventTypeEnum::AdOnlineRevenue:
        return "AdOnlineRevenue";
    case EventTypeEnum::AdFreeMoney:
        return "AdFreeMoney";
    case EventTypeEnum::AdTryWeapon:
        return "AdTryWeapon";
    case EventTypeEnum::AdRookieWeapon:
        return "AdRookieWeapon";
    case EventTypeEnum::AdLuckyWheel:
        return "AdLuckyWheel";
    case EventTypeEnum::ADRevive:
        return "ADRevive";
    case EventTypeEnum::ADAddenergy:
        return "ADAddenergy";
    case EventTypeEnum::ADTurnTable:
        return "ADTurnTable";
    case EventTypeEnum::ShowTips:
        return "ShowTips";
    case EventTypeEnum::Text_BulletNumByString:
        return "Text_BulletNumByString";
    case EventTypeEnum::LaunchStart:
        return "LaunchStart";
    case EventTypeEnum::LaunchReadtOStart:
        return "LaunchReadtOStart";
    case EventTypeEnum::LoadFlyAnimal:
        return "LoadFlyAnimal";
    case EventTypeEnum::InitializeAD:
        return "InitializeAD";
    }
    // A value such as 14 names no member and gives "14". The text lives in one string per thread,
    // so the pointer holds only until the next unnamed value is asked for on that thread.
    static thread_local std::string number;
    number = std::to_string(static_cast<int>(code));
    return number.c_str();
}

EventCenter::TableType &EventCenter::Table() {
    static TableType table;
    return table;
}

void EventCenter::Prune(TableType &table, TableType::iterator it) {
    auto &list = it->second.listeners;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto &h) { return !h->Alive(); }), list.end());
    // Erasing the entry frees the code for listeners of another signature. It also invalidates the
    // iterator, which is why AddListener looks the code up again after pruning.
    if (list.empty())
        table.erase(it);
}

size_t EventCenter::ListenerCount(EventTypeEnum code) {
    auto it = Table().find(code);
    return it == Table().end() ? 0 : it->second.listeners.size();
}

bool EventCenter::HasEntry(EventTypeEnum code) { return Table().count(code) > 0; }

void EventCenter::ClearForTests() { Table().clear(); }

} // namespace game
