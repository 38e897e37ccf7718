#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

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
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);

    Platform::SetPersistentDataPath(b.Path());
    const std::string other = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(other, id);

    // Back in the first folder the stored id is read again, as on a later launch.
    Platform::SetPersistentDataPath(a.Path());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(FileIO::ReadText(a / SystemInfo::kDeviceIdFile).Value(), id + "\n");
    Platform::SetPersistentDataPath({});
}

TEST(SystemInfo, UnreadableIdFileIsReplacedWithAnError) {
    test::TempFolder a, b;
    ASSERT_TRUE(FileIO::WriteTextAtomic(a / SystemInfo::kDeviceIdFile, "not-a-uuid"));
    Platform::SetPersistentDataPath(b.Path()); // leave any cached id behind
    SystemInfo::deviceUniqueIdentifier();
    Platform::SetPersistentDataPath(a.Path());
    LogCapture log;
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(SystemInfo::IsUuid(id));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(FileIO::ReadText(a / SystemInfo::kDeviceIdFile).Value(), id + "\n");
    Platform::SetPersistentDataPath({});
}

TEST(SystemInfo, NewUuidsDiffer) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i)
        ids.insert(SystemInfo::NewUuid());
    EXPECT_EQ(ids.size(), 100u);
}

TEST(SystemLanguage, LocaleNamesMapToTheGameCodes) {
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

TEST(Application, SystemLanguageComesFromTheEnvironmentUnlessFixed) {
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
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

} // namespace
} // namespace engine
