/*
 * Tests DataManager's table loading, from raw text through ParseTable and FillRows to typed rows,
 * along with the shipped tables and the texts drawn from them. Rows are matched to properties by
 * header name, and faults surface as TableError naming the place. The last test follows the
 * language setting from SaveData through LanguageManager to the labels on screen.
 */
#include "game/foundation/tables/DataManager.h"

#include <set>

#include "FoundationTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "game/foundation/legacy/LevelData.h"
#include "game/foundation/panels/LanguageManager.h"
#include "game/foundation/panels/mTextAdd.h"
#include "game/foundation/tables/MyData.h"

namespace game {
namespace {

class DataManagerTest : public testing::FoundationTest {};

TEST_F(DataManagerTest, LanguageCodesSelectTheirColumn) {
    // Two codes, 6 and 40, share the Chinese column. Codes 2 and 43 give English just as 10 does,
    // which covers codes without a column of their own.
    const struct {
        int code;
        const char *column;
        const char *text;
    } cases[] = {
        {1, "Arabic", "لا توجد عملات كافية"},
        {6, "Chinese", "金币不足"},
        {40, "Chinese", "金币不足"},
        {15, "Germany", "Nicht genug Münzen"},
        {22, "Japanese", "コインが足りません"},
        {23, "Korean", "코인이 부족합니다"},
        {28, "Portugal", "Moedas insuficientes"},
        {30, "Russian", "Недостаточно монет"},
        {10, "English", "Not enough coins"},
        {2, "English", "Not enough coins"},
        {43, "English", "Not enough coins"},
    };
    DataManager &data = DataManager::Instance();
    for (const auto &c : cases) {
        EXPECT_EQ(LanguageData::ColumnName(c.code), c.column) << c.code;
        // The table is not reloaded between cases: the lookup has to consult the saved language
        // each time.
        SaveData::Instance()->language(c.code);
        EXPECT_EQ(data.GetLocalText("1047"), c.text) << c.code;
    }
}

TEST_F(DataManagerTest, TheShippedTablesLoadByHeaderName) {
    // Opened before Instance() is called, so errors logged during that call are counted.
    engine::LogCapture log;
    DataManager &data = DataManager::Instance();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_FALSE(data.list_WeaponData.empty());
    EXPECT_EQ(data.list_WeaponData[1].Type, WeaponType::ShotGun);
    EXPECT_EQ(data.list_Scenedata.size(), 30u);
    EXPECT_FALSE(data.list_Enemydata.empty());
    EXPECT_FALSE(data.list_LanguageData.empty());
    // The trophy list position is the trophy id, and every level's trophy has a row.
    for (size_t i = 0; i < data.list_TrophyData.size(); ++i)
        EXPECT_EQ(data.list_TrophyData[i].Id, static_cast<int>(i));
    // Reads the raw rows again, because the check needs the level key and the trophy cell as text,
    // side by side.
    for (const HeaderRow &level : DataManager::LoadData("ScendData")) {
        const int trophy = std::stoi(level.cells.at("TrophyLevel"));
        // Zero means the level awards no trophy, even though the trophy list has a position 0.
        if (trophy == 0)
            continue;
        // The trophy number is used as a list position, so it has to stay below the list's size.
        ASSERT_LT(static_cast<size_t>(trophy), data.list_TrophyData.size()) << "level " << level.key;
        // Trophies belong to every fifth level only; one on level 12, for example, would fail
        // here.
        EXPECT_EQ(std::stoi(level.key) % 5, 0) << "trophy " << trophy;
    }
    std::set<std::string> ids;
    // The second part of insert's result is false for an id already seen, so a repeat fails with
    // its id.
    for (const LanguageData &row : data.list_LanguageData)
        EXPECT_TRUE(ids.insert(row.Id).second) << row.Id;
}

TEST_F(DataManagerTest, TheReaderMatchesHeadersToProperties) {
    // One text covers several cases: Extra matches no property and is ignored, the second row
    // stops after two cells, and the blank line adds no row, leaving two.
    const auto rows = DataManager::FillRows<TrophyData>(
        DataManager::ParseTable("Id,Money,Extra,Time\r\n1,50,x,300\r\n2,70\r\n\r\n", "TrophyData"), "TrophyData");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Money, 50);
    EXPECT_EQ(rows[0].Time, 300); // carriage returns are dropped
    EXPECT_EQ(rows[1].Money, 70);
    EXPECT_EQ(rows[1].Time, 0);   // a short row leaves the rest at zero
    EXPECT_EQ(rows[1].FishId, 0); // a property without a column stays zero
}

TEST_F(DataManagerTest, TheKeyedFormNeedsEveryColumn) {
    std::map<std::string, TrophyData> trophies;
    // No table name is passed, so the row type alone decides which table is read.
    DataManager::CreateData(trophies);
    EXPECT_EQ(trophies.at("3").Money, 200);
    std::map<std::string, ScendData> levels;
    EXPECT_NO_THROW(DataManager::CreateData(levels));
    std::map<std::string, LevelData> old;
    EXPECT_THROW(DataManager::CreateData(old), TableError); // no such table
}

TEST_F(DataManagerTest, BrokenTablesRaiseErrorsNamingThePlace) {
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"Id,Money\n1,5\n1,6\n", "Datas/T: line 3: the key \"1\" repeats an earlier row"},
        {"Id,Money\n1,5,9\n", "Datas/T: line 2 has 3 cells for 2 headers"},
        {"Id,Id\n1,5\n", "Datas/T: the header \"Id\" is given twice"},
        {"Id,Money\n1,lots\n", "Datas/T: row \"1\", column \"Money\": \"lots\" is not a whole number"},
        {"Id,Money\n1,2147483647\n",
         "Datas/T: row \"1\", column \"Money\": \"2147483647\" is not a whole number from -1000000000 to 1000000000"},
    };
    for (const auto &c : cases) {
        try {
            DataManager::FillRows<TrophyData>(DataManager::ParseTable(c.text, "T"), "T");
            ADD_FAILURE() << c.text;
        } catch (const TableError &e) {
            // Compares the whole message, so rewording an error means updating this table as well.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(DataManagerTest, BothTableReadersRaiseTheOneTableError) {
    // The readers by column position and by header name can be used from one file and caught alike.
    EXPECT_THROW(DataManager::ParseTable("Id,Id\n", "T"), TableError);
    EXPECT_THROW(MyData::LoadFromTexts("h\n1,2\n", "h\n", "h\n"), TableError);
}

TEST_F(DataManagerTest, LabelsTakeTheirTextAndAreRegisteredInOrder) {
    SaveData::Instance()->language(6);
    // The index may already have moved on from 0, so positions below are taken relative to it.
    const int first = LanguageManager::Instance().index;
    auto &a = engine::GameObject::Create("a");
    a.AddComponent<engine::Text>();
    // The key is set after the component is added, which works because the label is registered
    // during the frame stepped below.
    a.AddComponent<mTextAdd>().m_key = "1001";
    auto &b = engine::GameObject::Create("b");
    b.AddComponent<engine::Text>();
    b.AddComponent<mTextAdd>().m_key = "1047";
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(a.GetComponent<engine::Text>()->text(), "开始");
    EXPECT_EQ(LanguageManager::Instance().texlist.at(first).id, "1001");
    EXPECT_EQ(LanguageManager::Instance().texlist.at(first + 1).id, "1047");
    EXPECT_EQ(LanguageManager::Instance().index, first + 2);

    SaveData::Instance()->language(10);
    engine::Object::DestroyImmediate(&b);
    // Refreshing does two jobs: the living label changes to the new language, and the entry of the
    // destroyed one is dropped from the list.
    LanguageManager::Instance().RenewAllTex();
    EXPECT_EQ(a.GetComponent<engine::Text>()->text(), "Play");
    EXPECT_EQ(LanguageManager::Instance().texlist.count(first + 1), 0u);
}

} // namespace
} // namespace game
