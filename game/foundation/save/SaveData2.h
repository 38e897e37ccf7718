// Dictionary views over the paired key and value lists of the saved record.
#pragma once

#include <map>
#include <memory>

namespace game {

class SaveData;

/// Maps of trophies obtained, stars per level and trophy times, kept in step with the record's lists.
class SaveData2 {
  public:
    /// Built once, at first use, from the live record; kept for the rest of the run.
    static SaveData2 &Instance();
    /// Forgets the views (tests).
    static void ResetForTests();

    const std::map<int, bool> &List_TrophyGet() const { return trophyGet_; }
    const std::map<int, int> &List_LevelStarCount() const { return levelStarCount_; }
    const std::map<int, int> &Trophytime() const { return trophyTime_; }

    /// Replaces the value of a known key in the map and the list, or appends key and value to both lists.
    void SetTrophyGet(int levelid, bool get);
    void SetLevelStarCount(int levelid, int starCount);
    void SetTrophyTime(int trophyid, int time);
    /// Empties the star map and both star lists.
    void ClearStarCount();

  private:
    explicit SaveData2(SaveData &record);

    SaveData &record_;
    std::map<int, bool> trophyGet_;
    std::map<int, int> levelStarCount_;
    std::map<int, int> trophyTime_;

    static std::unique_ptr<SaveData2> instance_;
};

} // namespace game
