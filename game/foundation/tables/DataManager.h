// The header-keyed table reader and the localised texts.
#pragma once
#include "game/foundation/core/MonoSingleton.h"
#include "game/foundation/legacy/LevelRecords.h"
#include "game/foundation/tables/EnemyData.h"
#include "game/foundation/tables/LanguageData.h"
#include "game/foundation/tables/ScendData.h"
#include "game/foundation/tables/TableError.h"
#include "game/foundation/tables/TableText.h"
#include "game/foundation/tables/TrophyData.h"
#include "game/foundation/tables/WeaponData.h"
#include "game/foundation/tables/WeaponType.h"
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game {

/// One row of a header-keyed table: its key (first cell) and its cells by header name.
struct HeaderRow {
    std::string key;
    std::map<std::string, std::string> cells;
};

/// The rows of a table in file order.
using HeaderTable = std::vector<HeaderRow>;

/// Loads the trophy, weapon, text, level and animal tables by header name when created, and answers texts in the
/// player's language.
class DataManager : public MonoSingleton<DataManager> {
  public:
    std::vector<TrophyData> list_TrophyData;
    std::vector<WeaponData> list_WeaponData;
    std::vector<LanguageData> list_LanguageData;
    std::vector<ScendData> list_Scenedata;
    std::vector<EnemyData> list_Enemydata;
    /// The older level records of the data asset "AssetsBundle/LevelData" (null when it is missing or malformed);
    /// nothing reads them.
    std::shared_ptr<const LevelDataClass> LevelData;

    /// The level records of a data asset's JSON: {"datas": [{"levelID": 1, "enemyID": [3, 4]}, ...]}; throws
    /// TableError naming `name` on any other shape.
    static LevelDataClass ParseLevelData(const nlohmann::ordered_json &json, const std::string &name);

    /// Fills the lists in order; a broken table stops the loading with one error line (earlier lists stay).
    void Awake() override;

    /// Splits a table text: header names from line 0, then one row per non-empty line. Throws TableError on a
    /// repeated header or key, or a row with more cells than headers; `name` is used in messages.
    static HeaderTable ParseTable(std::string_view text, const std::string &name);
    /// The rows of "Datas/" + name; throws TableError when the resource is missing or broken.
    static HeaderTable LoadData(const std::string &name);
    /// One T per row of a table, filled by header name; throws TableError on a cell that does not convert.
    template <class T> static std::vector<T> FillRows(const HeaderTable &table, const std::string &name);
    /// Fills the list from "Datas/" + the row type's name.
    template <class T> static void CreateData(std::vector<T> &list) {
        const std::string name = ShortTypeName<T>();
        for (T &row : FillRows<T>(LoadData(name), name))
            list.push_back(std::move(row));
    }
    /// The second form: each row as a T under its key; every property needs its cell (a missing one throws).
    template <class T> static void CreateData(std::map<std::string, T> &map);
    /// The element at `index`; throws std::out_of_range outside the list.
    template <class T> static const T &GetItemDataByIndex(const std::vector<T> &list, int index) {
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            throw std::out_of_range("GetItemDataByIndex");
        return list[static_cast<size_t>(index)];
    }
    /// The text of an id in the language of SaveData::language; none while the text table is empty or for an id
    /// the table lacks.
    std::optional<std::string> GetLocalText(const std::string &id) const;
};

namespace detail {

/// Sets one row's properties from its cells.
class RowFiller {
  public:
    /// With `strict`, a property without a cell is an error instead of staying zero.
    RowFiller(const HeaderRow &row, const std::string &table, bool strict = false)
        : row_(row), table_(table), strict_(strict) {}
    template <class V> void operator()(const char *property, V &value) {
        auto it = row_.cells.find(property);
        if (it == row_.cells.end()) {
            if (strict_) {
                throw TableError("Datas/" + table_ + ": row \"" + row_.key + "\" has no column \"" + property + "\"");
            }
            return;
        }
        const std::string &cell = it->second;
        if constexpr (std::is_same_v<V, std::string>) {
            value = cell;
        } else if constexpr (std::is_same_v<V, int>) {
            auto v = TableText::ParseInt(cell);
            if (!v)
                Fail(property, cell, "a whole number");
            // Trophy payments and times are summed and counted down: a value near the int limits would wrap.
            if (*v < -kCellLimit || *v > kCellLimit)
                Fail(property, cell, "a whole number from -1000000000 to 1000000000");
            value = *v;
        } else if constexpr (std::is_same_v<V, float>) {
            auto v = TableText::ParseFloat(cell);
            if (!v)
                Fail(property, cell, "a number");
            value = *v;
        } else if constexpr (std::is_same_v<V, WeaponType>) {
            auto v = ParseWeaponType(cell);
            if (!v)
                Fail(property, cell, "a weapon type");
            value = *v;
        } else {
            static_assert(sizeof(V) == 0, "no table conversion for this property type");
        }
    }

  private:
    /// Bound of every whole-number cell.
    static constexpr int kCellLimit = 1'000'000'000;
    [[noreturn]] void Fail(const char *property, const std::string &cell, const char *expected) const {
        throw TableError("Datas/" + table_ + ": row \"" + row_.key + "\", column \"" + property + "\": \"" + cell +
                         "\" is not " + expected);
    }
    const HeaderRow &row_;
    const std::string &table_;
    bool strict_;
};

} // namespace detail

template <class T> std::vector<T> DataManager::FillRows(const HeaderTable &table, const std::string &name) {
    std::vector<T> out;
    out.reserve(table.size());
    for (const HeaderRow &row : table) {
        T item;
        detail::RowFiller filler(row, name);
        item.Fields(filler);
        out.push_back(std::move(item));
    }
    return out;
}

template <class T> void DataManager::CreateData(std::map<std::string, T> &map) {
    const std::string name = ShortTypeName<T>();
    for (const HeaderRow &row : LoadData(name)) {
        T item;
        detail::RowFiller filler(row, name, true);
        item.Fields(filler);
        map[row.key] = std::move(item);
    }
}

} // namespace game
