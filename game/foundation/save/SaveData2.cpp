/*
 * Gives keyed access to three pairs of parallel lists in the saved record, where a key and its
 * value share an index. The constructor repairs the lists and copies them into maps; from then on
 * lookups use the maps, and each setter changes map and record together. The views hold a
 * reference to the record, so they are usable only while that record object lives. A change
 * reaches the save file only when the record itself is written.
 */
#include "game/foundation/save/SaveData2.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "game/foundation/save/SaveData.h"

namespace game {

std::unique_ptr<SaveData2> SaveData2::instance_;

namespace {

/// Builds a map from a key list and a value list. A file whose lists break the pairing (a key twice, lengths that
/// differ) is repaired: the first of a repeated key wins, unpaired entries are dropped, and the lists are rewritten
/// so that later updates stay in step.
template <class V, class List> std::map<int, V> BuildMap(const char *what, std::vector<int> &keys, List &values) {
    std::map<int, V> map;
    std::vector<int> keptKeys;
    List keptValues;
    const size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast also turns the proxy that vector<bool> returns into a plain bool. Keys {3, 5,
        // 3} with values {1, 2, 9, 4} give n = 3; the second 3 is not inserted, so the lists end
        // as {3, 5} and {1, 2}.
        if (map.emplace(keys[i], static_cast<V>(values[i])).second) {
            keptKeys.push_back(keys[i]);
            keptValues.push_back(values[i]);
        }
    }
    if (keptKeys.size() != keys.size() || keptValues.size() != values.size()) {
        engine::Debug::LogError(fmt::format("saved {} lists do not pair up ({} keys, {} values); kept {} pairs", what,
                                            keys.size(), values.size(), keptKeys.size()));
        keys = std::move(keptKeys);
        values = std::move(keptValues);
    }
    return map;
}

// Relies on unique keys and lists of equal length, which the constructor establishes, so the first
// matching index is the only one.
template <class V, class List>
void SetPair(std::map<int, V> &map, std::vector<int> &keys, List &values, int key, V value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = value;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                values[i] = value;
                break;
            }
        }
        return;
    }
    map.emplace(key, value);
    keys.push_back(key);
    values.push_back(value);
}

} // namespace

SaveData2::SaveData2(SaveData &record) : record_(record) {
    trophyGet_ = BuildMap<bool>("trophy", record.list_TrophyGet_levelid, record.list_TrophyGet_bool);
    levelStarCount_ = BuildMap<int>("star", record.list_LevelStarCount_levelid, record.list_LevelStarCount_count);
    trophyTime_ = BuildMap<int>("trophy time", record.list_trophytime_id, record.list_trophytime_time);
}

SaveData2 &SaveData2::Instance() {
    if (!instance_)
        instance_.reset(new SaveData2(*SaveData::Instance()));
    return *instance_;
}

void SaveData2::ResetForTests() { instance_.reset(); }

void SaveData2::SetTrophyGet(int levelid, bool get) {
    SetPair(trophyGet_, record_.list_TrophyGet_levelid, record_.list_TrophyGet_bool, levelid, get);
}

void SaveData2::SetLevelStarCount(int levelid, int starCount) {
    SetPair(levelStarCount_, record_.list_LevelStarCount_levelid, record_.list_LevelStarCount_count, levelid,
            starCount);
}

void SaveData2::SetTrophyTime(int trophyid, int time) {
    SetPair(trophyTime_, record_.list_trophytime_id, record_.list_trophytime_time, trophyid, time);
}

// All three are emptied together: if the lists kept their keys, a later set would append a key
// twice and the next build would keep the older value.
void SaveData2::ClearStarCount() {
    levelStarCount_.clear();
    record_.list_LevelStarCount_levelid.clear();
    record_.list_LevelStarCount_count.clear();
}

} // namespace game
