// Records of an older level format; kept for content that still carries them, read by nothing.
#pragma once
#include <vector>

namespace game {

namespace Data {
/// One level's animals.
struct Level {
    int levelID = 0;
    std::vector<int> enemyID;
};
} // namespace Data

/// A data asset listing the older levels.
struct LevelDataClass {
    std::vector<Data::Level> datas;
};

namespace Class {
/// One wave's animal ids.
struct waveData {
    int wave = 0;
    std::vector<int> zombiesIdList;
};
/// One level's waves.
struct ListLevelData {
    int Level = 0;
    std::vector<waveData> waveDatas;
};
/// A group of levels.
struct LevelData {
    std::vector<ListLevelData> listLevelDatas;
};
/// Every group.
struct Level {
    std::vector<LevelData> levelDatas;
};
} // namespace Class

} // namespace game
