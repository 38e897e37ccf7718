/*
 * Tests BinarySerialize by writing records to memory and to a file, reading them back, and feeding
 * it wrong or damaged bytes. Results carry two layers: the outer one says whether reading worked,
 * the inner one whether there was a value. The base class DataSerialize is checked last as a
 * version that stores nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "game/foundation/legacy/BinarySerialize.h"
#include "game/foundation/legacy/PlayerInfo.h"
#include "game/foundation/legacy/PlayerdATA.h"

using game::BinarySerialize;
using game::PlayerdATA;
using game::PlayerInfo;
namespace fs = std::filesystem;

namespace {

// Picks values that a careless encoding would spoil: a negative int, the largest 32-bit int, a
// float with no exact binary form, and a list with repeated entries.
PlayerInfo Sample() {
    PlayerInfo info;
    info.wave = 12;
    info.age = -3;
    info.BGMMute = true;
    info.limit = 0.1f;
    info.money = 2147483647;
    info.playerWeaponList = {1, 1, 0, 0, 0, 0};
    info.LastDailyGainTime = "2026-12-27";
    info.FirstEnterGame = true;
    return info;
}

TEST(BinarySerializeTest, RoundTripsThroughMemoryAndFile) {
    BinarySerialize<PlayerInfo> serializer;
    engine::Bytes bytes;
    ASSERT_TRUE(serializer.SerializeToMemory(Sample(), bytes));
    auto back = serializer.DeserializeFromMemory(bytes);
    ASSERT_TRUE(back && back.Value()) << back.Error();
    EXPECT_EQ(*back.Value(), Sample());

    // The process id keeps test runs going on at the same time from using one file.
    const fs::path file = fs::temp_directory_path() / fmt::format("wildshot-binary-{}", ::getpid());
    fs::remove(file);
    auto missing = serializer.Deserialize(file.string());
    ASSERT_TRUE(missing);
    // A missing file counts as a successful read with no value, so callers must test both layers.
    EXPECT_FALSE(missing.Value());
    ASSERT_TRUE(serializer.Serialize(file.string(), Sample()));
    auto fromFile = serializer.Deserialize(file.string());
    // Removed before the assertion, which would leave the function on failure and strand the file.
    fs::remove(file);
    ASSERT_TRUE(fromFile && fromFile.Value()) << fromFile.Error();
    EXPECT_EQ(*fromFile.Value(), Sample());
}

TEST(BinarySerializeTest, ReadingAnotherTypeIsAClearError) {
    PlayerdATA data{"hunter", "30"};
    engine::Bytes bytes;
    ASSERT_TRUE(BinarySerialize<PlayerdATA>().SerializeToMemory(data, bytes));
    auto wrong = BinarySerialize<PlayerInfo>().DeserializeFromMemory(bytes);
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.Error().find("game::PlayerdATA"), std::string::npos) << wrong.Error();
    EXPECT_NE(wrong.Error().find("game::PlayerInfo"), std::string::npos) << wrong.Error();
    // The same bytes still read correctly as their own type, so the refusal above came from the
    // type and not from bad data.
    EXPECT_EQ(BinarySerialize<PlayerdATA>().DeserializeFromMemory(bytes).Value(), data);

    // Same type tag, but a field of another kind.
    game::BinaryRecord record{BinarySerialize<PlayerInfo>::TypeTag(), {{"wave", std::string("one")}}};
    // Encoding a hand-built record gets past the type tag check and reaches the check on the
    // field's kind.
    auto kind = BinarySerialize<PlayerInfo>().DeserializeFromMemory(record.Encode());
    ASSERT_FALSE(kind);
    EXPECT_NE(kind.Error().find("\"wave\" holds a string, not the int"), std::string::npos) << kind.Error();
}

TEST(BinarySerializeTest, DamagedBytesAreErrorsNeverCrashes) {
    engine::Bytes good;
    ASSERT_TRUE(BinarySerialize<PlayerInfo>().SerializeToMemory(Sample(), good));
    BinarySerialize<PlayerInfo> serializer;
    // Tries each shorter length, from no bytes to one short of complete, so a cut inside any field
    // is covered.
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(serializer.DeserializeFromMemory(std::span(good).first(n))) << "cut at " << n;
    }
    engine::Bytes longer = good;
    // One spare byte after a complete record must be refused too, so the reader has to check that
    // it used up the input.
    longer.push_back(0);
    EXPECT_FALSE(serializer.DeserializeFromMemory(longer));
    engine::Bytes badVersion = good;
    badVersion[4] = 2;
    EXPECT_FALSE(serializer.DeserializeFromMemory(badVersion));
    // A list that claims more entries than there are bytes.
    game::BinaryRecord record{BinarySerialize<PlayerInfo>::TypeTag(), {{"SkillPool", std::vector<std::int32_t>{1}}}};
    engine::Bytes huge = record.Encode();
    // The list ends the record: its one 4-byte entry fills the last four bytes and its count the
    // four before. Read low byte first, the count goes from 1 to 0x7f0000ff, or 2130706687.
    huge[huge.size() - 8] = 0xff;
    huge[huge.size() - 5] = 0x7f;
    EXPECT_FALSE(serializer.DeserializeFromMemory(huge));
}

TEST(BinarySerializeTest, TheBaseStoresAndReadsNothing) {
    game::DataSerialize<PlayerInfo> base;
    // Starts with content so that the empty result shows the call clearing its output.
    engine::Bytes bytes = {1, 2};
    EXPECT_TRUE(base.SerializeToMemory(Sample(), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(base.DeserializeFromMemory(engine::Bytes{1}).Value());
    EXPECT_FALSE(base.Deserialize("/nonexistent").Value());
}

} // namespace
