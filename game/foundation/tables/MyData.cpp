/*
 * Reads the animal, level and weapon tables by column position, checks their cells, and keeps the
 * rows in static lists for lookup by id. InitMyData fetches the texts and LoadFromTexts parses all
 * three before replacing any list, so a bad table leaves the earlier contents in place. The first
 * failed load is remembered and blocks further attempts until the state is reset. Levels beyond
 * the table are generated on request from earlier ones and stay in the same list.
 */
#include "game/foundation/tables/MyData.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "game/foundation/panels/TipsPanel.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/tables/ReadCSV.h"
#include "game/foundation/tables/TableText.h"
#include "game/foundation/tables/WeaponType.h"

namespace game {

std::vector<MyEnemyData> MyData::myenemydatas;
// A deque, because GetSceneDataByID hands out references and then appends more levels; a vector
// could move its elements and leave those references dangling.
std::deque<MySceneData> MyData::myscenedatas;
std::vector<MyWeaponData> MyData::myweapondatas;
// Together with loadError_ this gives three states: not loaded yet (false, empty text), loaded
// (true), and failed (false, with the error text).
bool MyData::loaded_ = false;
std::string MyData::loadError_;

namespace {

constexpr int kDefaultRateLevel = 5;
constexpr int kGeneratedRateLevel = 10;
// Steps and caps for generated levels: each one takes its source level's value, adds the step and
// stops at the cap.
constexpr int kAtkMaxStep = 10;
constexpr int kAtkMaxCap = 1'000'000'000;
constexpr int kAtkRatioStep = 3;
constexpr int kAtkRatioCap = 100;
constexpr int kCountCap = 15;
constexpr float kDirStep = 5;
constexpr float kDirCap = 80;
/// Bound of every number cell: far above any real content, far below where sums and steps could overflow.
constexpr int kCellLimit = 1'000'000;
/// Percentages (flee and charge thresholds, the grown attack ratio).
constexpr int kPercentMax = 100;
/// Most animals a level may spawn.
constexpr int kCountMax = 1000;

/// Reads the cells of one data row by position, naming the place of a bad cell.
class RowReader {
  public:
    // Extra cells are accepted and too few are refused, so any column index below `columns` can be
    // read without a further check. The cells are held by reference, so a reader must not outlive
    // its row.
    RowReader(std::string_view table, size_t row, const std::vector<std::string> &cells, size_t columns)
        : table_(table), row_(row), cells_(cells) {
        if (cells.size() < columns) {
            throw TableError(fmt::format("{} row {}: {} cells, {} expected", table_, row_, cells.size(), columns));
        }
    }
    /// An integer cell inside [lo, hi]: a value outside is refused, never wrapped by the arithmetic that uses it.
    int Int(size_t col, const char *field, int lo = -kCellLimit, int hi = kCellLimit) const {
        auto v = TableText::ParseInt(cells_[col]);
        if (!v)
            Fail(col, field, "an integer");
        // The formatted text is a temporary that lives until the call ends, which is long enough
        // because Fail copies it into the exception message.
        if (*v < lo || *v > hi)
            Fail(col, field, fmt::format("an integer from {} to {}", lo, hi).c_str());
        return *v;
    }
    float Real(size_t col, const char *field) const {
        auto v = TableText::ParseFloat(cells_[col]);
        if (!v)
            Fail(col, field, "a number");
        if (std::fabs(*v) > static_cast<float>(kCellLimit))
            Fail(col, field, fmt::format("a number from {} to {}", -kCellLimit, kCellLimit).c_str());
        return *v;
    }
    // Only 1 means true; other integers in range mean false, and text that is no integer is an
    // error.
    bool Flag(size_t col, const char *field) const { return Int(col, field) == 1; }
    const std::string &Text(size_t col) const { return cells_[col]; }
    [[noreturn]] void Fail(size_t col, const char *field, std::string_view what) const {
        throw TableError(
            fmt::format("{} row {} column {} ({}): \"{}\" is not {}", table_, row_, col, field, cells_[col], what));
    }

  private:
    std::string_view table_;
    size_t row_;
    const std::vector<std::string> &cells_;
};

// Row 0 holds the headers and is skipped, so a table with nothing else gives an empty list. Cells
// are found by position alone: inserting a column shifts every index after it.
std::vector<MyEnemyData> ParseEnemies(std::string_view text) {
    CsvRows rows = ReadCSV::Read(text);
    std::vector<MyEnemyData> out;
    for (size_t i = 1; i < rows.size(); ++i) {
        RowReader r(MyData::kEnemyTable, i, rows[i], 17);
        MyEnemyData e;
        e.id = r.Int(0, "id");
        e.atk = r.Int(1, "atk", 0, kCellLimit);
        e.name = r.Text(2);
        e.chineseName = r.Text(3);
        e.fleeRatio = r.Int(4, "fleeRatio", 0, kPercentMax);
        e.attackRatio = r.Int(5, "attackRatio", 0, kPercentMax);
        e.maxHp = r.Int(6, "maxHp", 0, kCellLimit);
        e.bird = r.Flag(7, "bird");
        e.describe = r.Text(8);
        e.englishName = r.Text(9);
        e.money = r.Int(10, "money", 0, kCellLimit);
        e.big = r.Flag(11, "big");
        e.size = r.Real(12, "size");
        e.img = r.Text(13);
        e.skin = r.Text(14);
        e.swim = r.Text(15);
        e.speed = r.Real(16, "speed");
        out.push_back(std::move(e));
    }
    return out;
}

// Levels are later fetched by position, not by the id cell, so the rows have to stand in level
// order, starting from level 1.
std::deque<MySceneData> ParseScenes(std::string_view text) {
    CsvRows rows = ReadCSV::Read(text);
    std::deque<MySceneData> out;
    for (size_t i = 1; i < rows.size(); ++i) {
        RowReader r(MyData::kSceneTable, i, rows[i], 17);
        MySceneData s;
        s.id = r.Int(0, "id");
        s.atkMax = r.Int(1, "atkMax", 0, kCellLimit);
        s.count = r.Int(2, "count", 0, kCountMax);
        s.atkRatio = r.Int(3, "atkRatio", 0, kCellLimit);
        s.dir = r.Real(4, "dir");
        s.TrophyLevel = r.Int(5, "TrophyLevel", 0, kCellLimit);
        s.Scene = r.Int(6, "Scene", 0, kCellLimit);
        s.pointIndex = r.Int(7, "pointIndex", 0, kCellLimit);
        s.scorebasescale = r.Real(8, "scorebasescale");
        // From here on the default bounds apply, so negative numbers down to -1000000 are
        // accepted, unlike in the level settings above.
        s.Xiaoniao = r.Int(9, "Xiaoniao");
        s.Yazi = r.Int(10, "Yazi");
        s.Qiqiu = r.Int(11, "Qiqiu");
        s.Nanguabazi = r.Int(12, "Nanguabazi");
        s.Kuaiting = r.Int(13, "Kuaiting");
        s.Yuantong = r.Int(14, "Yuantong");
        s.Kuaiting_jiuping = r.Int(15, "Kuaiting_jiuping");
        s.Wurenji = r.Int(16, "Wurenji");
        // Not a table column: rows from the table get 5 here, while generated levels get 10.
        s.RateLevel = kDefaultRateLevel;
        out.push_back(s);
    }
    return out;
}

std::vector<MyWeaponData> ParseWeapons(std::string_view text) {
    CsvRows rows = ReadCSV::Read(text);
    std::vector<MyWeaponData> out;
    for (size_t i = 1; i < rows.size(); ++i) {
        RowReader r(MyData::kWeaponTable, i, rows[i], 8);
        MyWeaponData w;
        w.id = r.Int(0, "id");
        w.name = r.Text(1);
        w.bulletCount = r.Int(2, "bulletCount", 0, kCellLimit);
        w.power = r.Real(3, "power");
        // The shop takes the price off the player's money: a negative price would be a grant.
        w.money = r.Int(4, "money", 0, kCellLimit);
        w.Type = r.Text(5);
        // The weapon rig converts this text to its kind; an unknown kind is refused here, not mid-stage.
        if (!ParseWeaponType(w.Type))
            r.Fail(5, "Type", "a weapon type (Pistol, ShotGun, SMG or SR)");
        w.influenceLength = r.Real(6, "influenceLength");
        w.prefab_name = r.Text(7);
        out.push_back(std::move(w));
    }
    return out;
}

} // namespace

// Does nothing after a success or a failure, so repeated calls neither reload the tables nor log
// the same error again.
void MyData::InitMyData() {
    if (loaded_ || !loadError_.empty())
        return;
    auto text = [](std::string_view path) {
        auto asset = engine::Resources::Load<engine::TextAsset>(path);
        if (!asset)
            throw TableError(fmt::format("{} is missing", path));
        return asset->text();
    };
    try {
        // C++ leaves the order of evaluating arguments open, so when several tables are missing,
        // which one the error names is not fixed.
        LoadFromTexts(text(kEnemyTable), text(kSceneTable), text(kWeaponTable));
    } catch (const TableError &e) {
        loadError_ = e.what();
        engine::Debug::LogError(fmt::format("The game tables cannot be read: {}", loadError_));
    }
}

const std::string &MyData::LoadError() { return loadError_; }

void MyData::ShowBrokenTablesMessage() {
    TipsPanel::tipsStr = std::string(kBrokenTablesMessage);
    UIManager::Instance().PushTips(UIPanelType::TipsPanel);
}

// Parsing into locals first makes the load all or nothing, since a TableError leaves before any
// list is touched. Replacing the lists invalidates pointers and references handed out earlier.
void MyData::LoadFromTexts(std::string_view enemyText, std::string_view sceneText, std::string_view weaponText) {
    auto enemies = ParseEnemies(enemyText);
    auto scenes = ParseScenes(sceneText);
    auto weapons = ParseWeapons(weaponText);
    myenemydatas = std::move(enemies);
    myscenedatas = std::move(scenes);
    myweapondatas = std::move(weapons);
    loaded_ = true;
}

bool MyData::IsLoaded() { return loaded_; }

// The error text has to be cleared as well as the flag, because InitMyData returns early on
// either. Generated levels are dropped along with the table's own.
void MyData::ResetForTests() {
    loadError_.clear();
    myenemydatas.clear();
    myscenedatas.clear();
    myweapondatas.clear();
    loaded_ = false;
}

// Returns the first row with this id, or null when there is none. The pointer stays valid until
// the tables are replaced or reset.
const MyEnemyData *MyData::GetEnemyDataByID(int id) {
    for (const auto &e : myenemydatas)
        if (e.id == id)
            return &e;
    return nullptr;
}

int MyData::EnemyMaxCount() { return static_cast<int>(myenemydatas.size()); }

// Starts from 0, so an empty table gives 0. With gaps in the ids this is larger than
// EnemyMaxCount: ids 1, 2 and 7 give 7 against a count of 3.
int MyData::EnemyMaxID() {
    int best = 0;
    for (const auto &e : myenemydatas)
        best = std::max(best, e.id);
    return best;
}

// Ids start at 1, and 0 has its own exception type. The range check comes before any generation,
// so an id above kMaxLevel cannot make the list grow.
const MySceneData &MyData::GetSceneDataByID(int id) {
    if (id == 0)
        throw std::invalid_argument("id is 0");
    if (id < 0 || id > kMaxLevel)
        throw std::out_of_range(fmt::format("level {} does not exist", id));
    if (!loadError_.empty())
        throw TableError(loadError_); // the failed load's own error, not a misleading count of levels
    // Adds whole batches until the level exists. With a batch of 10 and 40 levels held, asking for
    // level 55 runs twice and leaves 60, which also raises SceneDataMaxID.
    while (static_cast<int>(myscenedatas.size()) < id) {
        const int held = static_cast<int>(myscenedatas.size());
        // Each new level is based on the one a full batch earlier; with fewer levels held, the
        // source index below would be negative.
        if (held < kGeneratedBatch) {
            throw TableError(fmt::format("{} holds {} levels; at least {} are needed to generate more", kSceneTable,
                                         held, kGeneratedBatch));
        }
        // `held` is fixed before the loop because the list grows inside it. With a batch of 10 and
        // 40 held, m = 41 reads index 30, which is level 31.
        for (int m = held + 1; m <= held + kGeneratedBatch; ++m) {
            // The deque keeps references stable while it grows.
            const MySceneData &src = myscenedatas[static_cast<size_t>(m - kGeneratedBatch - 1)];
            MySceneData s;
            s.id = m;
            // The table bounds atkMax; the cap keeps even a very long run of generations inside the int range.
            s.atkMax = src.atkMax > kAtkMaxCap - kAtkMaxStep ? kAtkMaxCap : src.atkMax + kAtkMaxStep;
            // A source ratio of 96 gives 99, and 97 or more gives 100.
            s.atkRatio = src.atkRatio + kAtkRatioStep >= kAtkRatioCap ? kAtkRatioCap : src.atkRatio + kAtkRatioStep;
            s.count = src.count + 1 >= kCountCap ? kCountCap : src.count + 1;
            // A source value of 78 becomes 80, not 83. The cells from Xiaoniao to Wurenji are not
            // copied from the source level.
            s.dir = std::min(src.dir + kDirStep, kDirCap);
            s.pointIndex = src.pointIndex;
            s.Scene = src.Scene;
            s.RateLevel = kGeneratedRateLevel;
            s.TrophyLevel = 0;
            s.scorebasescale = 1;
            myscenedatas.push_back(s);
        }
    }
    // The loop has ensured at least `id` levels, and `id` is at least 1, so the index is in range.
    return myscenedatas[static_cast<size_t>(id - 1)];
}

int MyData::SceneDataMaxID() { return static_cast<int>(myscenedatas.size()); }

// Returns null for an unknown id, so callers must check before using the result.
const MyWeaponData *MyData::GetMyWeaponDataByID(int id) {
    for (const auto &w : myweapondatas)
        if (w.id == id)
            return &w;
    return nullptr;
}

int MyData::WeaponMaxID() {
    int best = 0;
    for (const auto &w : myweapondatas)
        best = std::max(best, w.id);
    return best;
}

} // namespace game
