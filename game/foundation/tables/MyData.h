// The gameplay tables (animals, levels, weapons) read by column position, and the endless level list.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/tables/TableError.h"

namespace game {

/// One animal or fish kind (a row of "Datas/EnemyData").
struct MyEnemyData {
    int id = 0;
    std::string name;
    int atk = 0;
    int fleeRatio = 0;
    int attackRatio = 0;
    int maxHp = 0;
    bool bird = false;
    std::string describe;
    std::string chineseName;
    std::string englishName;
    int money = 0;
    bool big = false;
    float size = 0;
    std::string img;
    std::string skin;
    std::string swim;
    float speed = 0;
};

/// One level (a row of "Datas/ScendData", or generated past its end).
struct MySceneData {
    int id = 0;
    int atkMax = 0;
    int count = 0;
    float dir = 0;
    int pointIndex = 0;
    int atkRatio = 0;
    int RateLevel = 0;
    int TrophyLevel = 0;
    int Scene = 0;
    int Nanguabazi = 0;
    int Qiqiu = 0;
    int Xiaoniao = 0;
    int Kuaiting = 0;
    int Kuaiting_jiuping = 0;
    int Wurenji = 0;
    int Yazi = 0;
    int Yuantong = 0;
    float scorebasescale = 0;
};

/// One weapon (a row of "Datas/WeaponData").
struct MyWeaponData {
    int id = 0;
    std::string name;
    int bulletCount = 0;
    float power = 0;
    int money = 0;
    std::string Type;
    float influenceLength = 0;
    std::string prefab_name;
};

/// The three gameplay tables, loaded once and kept for the whole run.
class MyData {
  public:
    static constexpr std::string_view kEnemyTable = "Datas/EnemyData";
    static constexpr std::string_view kSceneTable = "Datas/ScendData";
    static constexpr std::string_view kWeaponTable = "Datas/WeaponData";
    /// Levels generated at a time past the end of the list.
    static constexpr int kGeneratedBatch = 30;
    /// Highest level number there is: a save or a caller asking past it gets an error instead of the game
    /// generating levels until memory runs out.
    static constexpr int kMaxLevel = 100000;

    static std::vector<MyEnemyData> myenemydatas;
    static std::deque<MySceneData> myscenedatas;
    static std::vector<MyWeaponData> myweapondatas;

    /// What the player is told when the tables cannot be read.
    static constexpr std::string_view kBrokenTablesMessage = "The game data cannot be read. Please reinstall the game.";

    /// Loads the three tables from the resources once; later calls return at once. A missing or broken table stops
    /// the load at its own error: one error line naming the file, row, column and field, kept in LoadError; later
    /// calls neither retry nor log again.
    static void InitMyData();
    /// The error of the failed load, empty when none failed.
    static const std::string &LoadError();
    /// Shows the player kBrokenTablesMessage as a toast (when the tables failed, in place of playing).
    static void ShowBrokenTablesMessage();
    /// Parses the three table texts; the tables change only when all three parse. Throws TableError.
    static void LoadFromTexts(std::string_view enemyText, std::string_view sceneText, std::string_view weaponText);
    /// True once the tables are loaded.
    static bool IsLoaded();
    /// Forgets the tables (tests only).
    static void ResetForTests();

    /// The first animal row with this id, or nullptr.
    static const MyEnemyData *GetEnemyDataByID(int id);
    /// Number of animal rows.
    static int EnemyMaxCount();
    /// Largest animal id, 0 for an empty table.
    static int EnemyMaxID();
    /// The level with this number (from 1), generating levels as needed. Throws for 0 ("id is 0"), below, and above
    /// kMaxLevel.
    static const MySceneData &GetSceneDataByID(int id);
    /// Number of levels held, generated ones included.
    static int SceneDataMaxID();
    /// The first weapon row with this id, or nullptr.
    static const MyWeaponData *GetMyWeaponDataByID(int id);
    /// Largest weapon id, 0 for an empty table.
    static int WeaponMaxID();

  private:
    static bool loaded_;
    static std::string loadError_;
};

} // namespace game
