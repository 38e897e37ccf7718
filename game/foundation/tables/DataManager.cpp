/*
 * Turns comma-separated tables and one JSON asset into typed rows, and looks up texts in the
 * player's language. Each table goes from LoadData through ParseTable to rows of cells keyed by
 * header name, which the row type's Fields then converts. Problems in the data travel up as
 * TableError, and Awake logs them instead of letting them escape. Text lookup depends on Awake
 * having filled the text list.
 */
#include "game/foundation/tables/DataManager.h"

#include <climits>
#include <set>

#include "engine/core/Debug.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/SaveData.h"

namespace game {

namespace {

// The pieces are views into the given text, so that text must outlive them. Empty pieces are kept:
// "a,,b" gives three, and an empty text gives one empty piece, so front() on the result has an
// element to return.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(at, start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace

// Commas separate cells even inside quotes, as there is no quoting. Carriage returns are dropped
// first; otherwise the last header of a CRLF file would end in one and match no property name.
HeaderTable DataManager::ParseTable(std::string_view raw, const std::string &name) {
    std::string text;
    text.reserve(raw.size());
    for (char c : raw) {
        if (c != '\r')
            text += c;
    }
    std::vector<std::string_view> lines = Split(text, '\n');
    std::vector<std::string> headers;
    std::set<std::string> seen;
    // An empty header counts as a name too, so a header line ending in two commas is refused as a
    // repeat.
    for (std::string_view h : Split(lines.front(), ',')) {
        if (!seen.insert(std::string(h)).second) {
            throw TableError("Datas/" + name + ": the header \"" + std::string(h) + "\" is given twice");
        }
        headers.emplace_back(h);
    }
    HeaderTable table;
    std::set<std::string> keys;
    // Blank lines are skipped but still counted, so i + 1 in the messages is the line number in
    // the file, starting from 1.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string_view> cells = Split(lines[i], ',');
        HeaderRow row;
        row.key = std::string(cells.front());
        if (!keys.insert(row.key).second) {
            throw TableError("Datas/" + name + ": line " + std::to_string(i + 1) + ": the key \"" + row.key +
                             "\" repeats an earlier row");
        }
        if (cells.size() > headers.size()) {
            throw TableError("Datas/" + name + ": line " + std::to_string(i + 1) + " has " +
                             std::to_string(cells.size()) + " cells for " + std::to_string(headers.size()) +
                             " headers");
        }
        // A row may have fewer cells than there are headers; the missing ones get no map entry,
        // which RowFiller skips or, when strict, refuses.
        for (size_t j = 0; j < cells.size(); ++j)
            row.cells[headers[j]] = std::string(cells[j]);
        table.push_back(std::move(row));
    }
    return table;
}

HeaderTable DataManager::LoadData(const std::string &name) {
    auto asset = engine::Resources::Load<engine::TextAsset>("Datas/" + name);
    if (!asset)
        throw TableError("Datas/" + name + ": the table is missing");
    return ParseTable(asset->text(), name);
}

namespace {
constexpr const char *kLevelDataAsset = "AssetsBundle/LevelData";
} // namespace

LevelDataClass DataManager::ParseLevelData(const nlohmann::ordered_json &json, const std::string &name) {
    const auto fail = [&](const std::string &what) { throw TableError(name + ": " + what); };
    // contains() has to come before the lookup, because operator[] on a const JSON object requires
    // the key to exist. The lambda fail throws, so code after a failed check is not reached.
    if (!json.is_object() || !json.contains("datas") || !json["datas"].is_array())
        fail("expected an object with a \"datas\" list");
    // The range is tested on a wide integer before get<int>() narrows it: 2147483648 is refused,
    // and so is 3.0, which JSON parsing stores as a floating-point number.
    const auto whole = [](const nlohmann::ordered_json &v) {
        return v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX;
    };
    LevelDataClass out;
    size_t index = 0;
    for (const auto &row : json["datas"]) {
        const std::string where = "datas[" + std::to_string(index++) + "]";
        if (!row.is_object() || !row.contains("levelID") || !whole(row["levelID"]))
            fail(where + ": expected a whole \"levelID\"");
        Data::Level level;
        level.levelID = row["levelID"].get<int>();
        // A row without "enemyID" is accepted and keeps an empty list.
        if (row.contains("enemyID")) {
            if (!row["enemyID"].is_array())
                fail(where + ": \"enemyID\" is not a list");
            for (const auto &id : row["enemyID"]) {
                if (!whole(id))
                    fail(where + ": \"enemyID\" holds a value that is no whole number");
                level.enemyID.push_back(id.get<int>());
            }
        }
        out.datas.push_back(std::move(level));
    }
    return out;
}

// The five tables share one try block, so a failure in the third also leaves the fourth and fifth
// empty. The level asset is handled separately and is still loaded after such a failure.
void DataManager::Awake() {
    try {
        CreateData(list_TrophyData);
        CreateData(list_WeaponData);
        CreateData(list_LanguageData);
        CreateData(list_Scenedata);
        CreateData(list_Enemydata);
    } catch (const std::exception &e) {
        engine::Debug::LogError(std::string("DataManager: ") + e.what());
    }
    if (auto doc = engine::Resources::Load<engine::JsonDocument>(kLevelDataAsset)) {
        try {
            LevelData = std::make_shared<const LevelDataClass>(ParseLevelData(doc->root(), kLevelDataAsset));
        } catch (const TableError &e) {
            engine::Debug::LogError(std::string("DataManager: ") + e.what());
        }
    }
    engine::Debug::Log(GameDefines::SAVEDATA_FILENAME());
}

// An empty text table gives no warning, while an unknown id in a filled table does. A known id
// with an empty cell returns an empty string, not nullopt.
std::optional<std::string> DataManager::GetLocalText(const std::string &id) const {
    if (list_LanguageData.empty())
        return std::nullopt;
    for (const LanguageData &row : list_LanguageData) {
        if (row.Id == id)
            return row.Text(SaveData::Instance()->language());
    }
    engine::Debug::LogWarning("DataManager: no text with the id \"" + id + "\"");
    return std::nullopt;
}

} // namespace game
