/*
 * Checks what the platform layer reports about the machine and the running program: a stored
 * device id, the user's language, build facts and the screen size. The data folder, the fixed
 * language and the screen size belong to the whole process, so tests that change them put a
 * neutral value back before they end. The language checks work in two stages, first the pure
 * functions on made-up input, then the full lookup under a controlled environment.
 */
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/files/FileIO.h"

namespace engine {
namespace {

using test::EnvGuard;
namespace fs = std::filesystem;

TEST(SystemInfo, DeviceIdIsAUuidV4KeptInTheDataFolder) {
    test::TempFolder a, b;
    Platform::SetPersistentDataPath(a.Path());
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    ASSERT_TRUE(SystemInfo::IsUuid(id)) << id;
    // In the 8-4-4-4-12 text form, index 14 opens the third group and holds the version digit.
    // Index 19 opens the fourth group, whose two top bits are fixed to binary 10, which leaves
    // only 8, 9, a or b.
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);

    // An id remembered for the first folder must not be handed out for the second, so changing the
    // folder has to lead to a new lookup.
    Platform::SetPersistentDataPath(b.Path());
    const std::string other = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(other, id);

    // Back in the first folder the stored id is read again, as on a later launch.
    Platform::SetPersistentDataPath(a.Path());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(FileIO::ReadText(a / SystemInfo::kDeviceIdFile).Value(), id + "\n");
    // An empty path drops the chosen folder, so later tests do not inherit one that belonged to
    // this test.
    Platform::SetPersistentDataPath({});
}

TEST(SystemInfo, UnreadableIdFileIsReplacedWithAnError) {
    test::TempFolder a, b;
    ASSERT_TRUE(FileIO::WriteTextAtomic(a / SystemInfo::kDeviceIdFile, "not-a-uuid"));
    Platform::SetPersistentDataPath(b.Path()); // leave any cached id behind
    SystemInfo::deviceUniqueIdentifier();
    Platform::SetPersistentDataPath(a.Path());
    // Capturing starts only after the id of the other folder was fetched, so the single error
    // counted below comes from the bad file alone.
    LogCapture log;
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(SystemInfo::IsUuid(id));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The new id must also reach the disk. Otherwise each launch would meet the bad file again and
    // report a different id.
    EXPECT_EQ(FileIO::ReadText(a / SystemInfo::kDeviceIdFile).Value(), id + "\n");
    Platform::SetPersistentDataPath({});
}

TEST(SystemInfo, NewUuidsDiffer) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i)
        ids.insert(SystemInfo::NewUuid());
    // A set drops duplicates, so one repeated id would leave 99 entries.
    EXPECT_EQ(ids.size(), 100u);
}

TEST(SystemLanguage, LocaleNamesMapToTheGameCodes) {
    // Codes are compared as plain numbers, so renumbering an enumerator fails here even if its
    // name stays. For Chinese the script or region decides: zh alone gives 6, zh-Hans or zh_SG 40,
    // zh-Hant or zh_HK 41. Both separators and either letter case are accepted, and anything
    // unrecognised ends at 42.
    const std::pair<const char *, int> cases[] = {
        {"en_US.UTF-8", 10},
        {"en", 10},
        {"ar_EG", 1},
        {"zh", 6},
        {"zh_CN.UTF-8", 40},
        {"zh-Hans", 40},
        {"zh-Hans-HK", 40},
        {"zh_SG", 40},
        {"zh_TW", 41},
        {"zh-Hant", 41},
        {"zh_HK", 41},
        {"de_DE.UTF-8@euro", 15},
        {"ja_JP", 22},
        {"ko-KR", 23},
        {"pt_BR", 28},
        {"PT-pt", 28},
        {"ru_RU.KOI8-R", 30},
        {"fr_FR", 14},
        {"es", 34},
        {"nb_NO", 26},
        {"C", 42},
        {"POSIX", 42},
        {"", 42},
        {"xx_YY", 42},
    };
    for (const auto &[locale, code] : cases)
        EXPECT_EQ(static_cast<int>(SystemLanguageFromLocale(locale)), code) << locale;
}

TEST(Application, PreferredLocalesFollowTheEnvironmentConventions) {
    using Variables = std::map<std::string, std::string>;
    struct Case {
        const char *what;
        Variables variables;
        std::vector<PreferredLocale> expected;
    };
    // Expected lists are in order of preference. With LANGUAGE "fr_CA:fr::en" and LANG
    // "de_DE.UTF-8", the list is split at the colons, the empty item is skipped, and the LANG
    // entry follows as the fourth.
    const Case cases[] = {
        {"LANG only", {{"LANG", "pt_BR"}}, {{"pt", "BR"}}},
        {"a language with no country", {{"LANG", "de"}}, {{"de", ""}}},
        {"LANGUAGE list first",
         {{"LANGUAGE", "fr_CA:fr::en"}, {"LANG", "de_DE.UTF-8"}},
         {{"fr", "CA"}, {"fr", ""}, {"en", ""}, {"de", "DE"}}},
        {"LC_ALL over LC_MESSAGES and LANG",
         {{"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ja_JP"}},
         {{"ru", "RU"}}},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "it_IT"}, {"LANG", "ja_JP"}}, {{"it", "IT"}}},
        {"an empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "ja_JP"}}, {{"ja", "JP"}}},
        {"codeset and modifier dropped",
         {{"LANGUAGE", "sr_RS@latin"}, {"LANG", "zh_TW.Big5@radical"}},
         {{"sr", "RS"}, {"zh", "TW"}}},
        {"C gives nothing and hides LANG", {{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP"}}, {}},
        {"POSIX and empty give nothing", {{"LANGUAGE", ":POSIX:"}, {"LANG", "POSIX"}}, {}},
        {"nothing set", {}, {}},
    };
    for (const Case &c : cases) {
        // Gives a null pointer for an unset variable but an empty string for one set to nothing,
        // so both situations can be tested. The returned text belongs to the case's map, which
        // outlives the call.
        auto variable = [&](const char *name) -> const char * {
            auto it = c.variables.find(name);
            return it == c.variables.end() ? nullptr : it->second.c_str();
        };
        const std::vector<PreferredLocale> got = PreferredLocales(variable);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Application, SystemLanguageComesFromTheEnvironmentUnlessFixed) {
    // These two are cleared for the whole test because they outrank LANG, and values from the
    // machine running it would otherwise change the results.
    EnvGuard language("LANGUAGE", nullptr), messages("LC_MESSAGES", nullptr);
    {
        EnvGuard lang("LANG", "ja_JP.UTF-8"), all("LC_ALL", nullptr);
        EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    }
    {
        EnvGuard lang("LANG", nullptr), all("LC_ALL", "ru_RU.UTF-8");
        EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);
    }
    {
        EnvGuard lang("LANG", nullptr), all("LC_ALL", nullptr);
        EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    }
    {
        // A language the game does not know gives way to the next one preferred.
        EnvGuard list("LANGUAGE", "xx_YY:es_MX"), lang("LANG", "ja_JP.UTF-8"), all("LC_ALL", nullptr);
        EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Spanish);
    }
    // A fixed language wins whatever the environment says. Passing nullopt afterwards hands the
    // choice back to the environment for later tests.
    Application::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseSimplified);
    Application::SetSystemLanguage(std::nullopt);
}

TEST(Application, FactsComeFromTheBuild) {
    EXPECT_EQ(Application::platformName(), "Linux");
    EXPECT_EQ(Application::identifier(), build::kAppId);
    EXPECT_EQ(Application::version(), build::kAppVersion);
    EXPECT_EQ(Application::isDevelopmentBuild(), build::kDevelopmentBuild);
}

TEST(Screen, SizeIsSettable) {
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    // Zero and negative sizes are raised to 1, so code dividing by the width or height never meets
    // a zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

} // namespace
} // namespace engine
