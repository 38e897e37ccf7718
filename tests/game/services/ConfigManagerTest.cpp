/*
 * Checks how the configuration text becomes typed records, from plain JSON or from its enciphered
 * form. LoadFromText accepts either under the same key and fills the basic, adjust, admob, ironsrc
 * and max records, which the tests read back through their accessors. Failed loads must leave the
 * records at their initial values and must not log the key. The last test reads the shipped
 * resource and checks that the events and advert units it needs are present.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "game/services/ConfigManager.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using ZK::ConfigManager;

// The plain document and its encryption under kKey, made with
//   openssl enc -aes-128-ecb -K <hex of kKey> -nosalt -base64 -A
constexpr const char *kKey = "TestKey123456789";
// The events stand in an order that is not alphabetical, so storing them in a sorted map would put
// "ad" before "open" and fail the document-order check.
constexpr const char *kPlain =
    R"({"bi_name":"wild","libs":{"adjust":{"app_id":"tok","events":{"open":"o1","ad":"a2"}}}})";
constexpr const char *kCipher =
    "qKlNhzBJfD/3xiZjO2eVB79gGdSJFYknBaXiBvZ+CA2pSC2bGVnyb3f1MWrLiKbBH7wSf8DQWy7koHI0Qus0WxI3C"
    "twUfepEPeOhRCBZeOPAqeZCwSbPt9NXdSepm/6O";

class ConfigManagerTest : public servicestest::ServicesTest {};

TEST_F(ConfigManagerTest, APlainDocumentAndItsEncryptionLoadToTheSameRecords) {
    for (const char *text : {kPlain, kCipher}) {
        SCOPED_TRACE(text);
        // A new manager for each text, so records from the plain load cannot make the enciphered
        // one pass.
        ConfigManager config;
        ASSERT_TRUE(config.LoadFromText(text, kKey));
        EXPECT_EQ(config.basic().BIName, "wild");
        // The document has no interval. A successful load still sets 10, whereas a manager that
        // never loaded reads 0.
        EXPECT_EQ(config.basic().IVInterval, 10);
        EXPECT_EQ(config.basic().Email, "") << "a missing member reads as empty text";
        // The list is optional, so a document without one differs from a document with an empty
        // list.
        EXPECT_FALSE(config.basic().DebugADIDList.has_value());
        EXPECT_TRUE(config.adjust().Vaild);
        EXPECT_EQ(config.adjust().AppID, "tok");
        EXPECT_EQ(config.adjust().events,
                  (std::vector<std::pair<std::string, std::string>>{{"open", "o1"}, {"ad", "a2"}}))
            << "document order";
        // The key list does not come from the document: it has 18 entries although only two events
        // are given.
        EXPECT_EQ(config.adjust().eventKeyList.size(), 18u);
        EXPECT_FALSE(config.max().Vaild);
    }
    // ECB mode without a salt always gives the same output for the same key and text, so the
    // cipher text can be compared exactly.
    EXPECT_EQ(ConfigManager::Encrypt(kPlain, kKey), kCipher);
    EXPECT_EQ(ConfigManager::Decrypt(kCipher, kKey), kPlain);
}

TEST_F(ConfigManagerTest, SectionsAndListsFollowTheDocument) {
    ConfigManager config;
    ASSERT_TRUE(config.LoadFromText(R"({"IVInterval": 3, "device_list": ["a", "b"], "libs": {"adjust": {},
        "admob": {"app_id": "adm"}, "max": {"sdk_key": "k", "rewarded_ad_unit_id": "rv"}}})",
                                    kKey));
    // The interval of 3 in the text is ignored and the fixed 10 stays, while device_list above
    // does reach DebugADIDList.
    EXPECT_EQ(config.basic().IVInterval, 10) << "not a member of the document";
    EXPECT_EQ(config.basic().DebugADIDList, (std::vector<std::string>{"a", "b"}));
    // An empty adjust section gives no events, yet the key list is still filled from first to
    // last.
    EXPECT_TRUE(config.adjust().events.empty());
    EXPECT_EQ(config.adjust().eventKeyList.front(), "g_player_level");
    EXPECT_EQ(config.adjust().eventKeyList.back(), "power_ok");
    EXPECT_TRUE(config.admob().Vaild);
    EXPECT_EQ(config.admob().AppID, "adm");
    EXPECT_FALSE(config.ironsrc().Vaild);
    EXPECT_EQ(config.max().SdkKey, "k");
    EXPECT_EQ(config.max().RewardedAdUnitId, "rv");
    EXPECT_EQ(config.max().InterstitialAdUnitId, "");
}

TEST_F(ConfigManagerTest, MissingOrUnreadableResourcesLoadNothing) {
    ConfigManager none;
    EXPECT_FALSE(none.LoadFromFile("NoSuchConfig", kKey));
    // Zero shows that the failed load stopped before the interval was set to 10.
    EXPECT_EQ(none.basic().IVInterval, 0);
    EXPECT_FALSE(none.adjust().Vaild);
    engine::LogCapture log;
    ConfigManager wrongKey;
    // This key also has 16 characters, the length AES-128 takes, so the load fails on the
    // decrypted content and not on the key's size.
    EXPECT_FALSE(wrongKey.LoadFromText(kCipher, "AnotherKey123456"));
    EXPECT_FALSE(wrongKey.LoadFromText("not base64 at all", kKey));
    EXPECT_FALSE(wrongKey.LoadFromText("{broken", kKey));
    EXPECT_EQ(wrongKey.basic().IVInterval, 0);
    // One error for each of the three failed texts. The capture began after the missing file was
    // tried, so that attempt is not counted.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    for (const std::string &line : log.AllTexts())
        EXPECT_EQ(line.find(kKey), std::string::npos) << "the key is never logged";
}

TEST_F(ConfigManagerTest, TheShippedResourceIsEncipheredUnderTheBuildKeyAndMapsEveryEventTheGameSends) {
    const std::string text = ConfigManager::StreamingAssetsLoad(ConfigManager::kResourcePath);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.front(), '{') << "shipped enciphered";
    ConfigManager &config = ConfigManager::Instance();
    EXPECT_EQ(&config, &ConfigManager::Instance());
    const auto events = config.adjust().events;
    for (const char *name : {"open", "stage_start", "stage_end", "money_change", "item_change", "ad", "noads",
                             "ad_analysis", "deeplink"}) {
        bool found = false;
        // A name counts as found only with a token beside it; an event listed with an empty token
        // fails the check.
        for (const auto &[n, token] : events)
            found = found || (n == name && !token.empty());
        EXPECT_TRUE(found) << name;
    }
    const auto max = config.max();
    EXPECT_FALSE(max.SdkKey.empty());
    EXPECT_FALSE(max.InterstitialAdUnitId.empty());
    EXPECT_FALSE(max.RewardedAdUnitId.empty());
    EXPECT_FALSE(max.BannerAdUnitId.empty());
    EXPECT_FALSE(max.MRecAdUnitId.empty());
    EXPECT_FALSE(config.basic().DebugADIDList.has_value()) << "no device list opens the debug menu";
}

} // namespace
