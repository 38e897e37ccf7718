// The service configuration: identifiers and keys of the attribution and advert services, the test devices and a
// few product texts, read once from the resource "ConfigData_Android" (plain JSON or enciphered).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZK {

/// The loaded configuration records; sections are copied when handed out.
class ConfigManager {
  public:
    struct Basic {
        std::string Version, BIName, Platform, GameName, PackageName, SroteID, Email, InviteName, AdjustAttribute,
            MoneyAttribute;
        /// Seconds of the interstitial cooldown: 10 once a document is loaded, 0 before.
        int IVInterval = 0;
        /// The test devices' identifiers; absent when the document has no "device_list".
        std::optional<std::vector<std::string>> DebugADIDList;
        bool isAbPackEnable = false;
    };
    struct Adjust {
        bool Vaild = false;
        std::string AppID;
        /// Event name to the attribution service's token, in document order.
        std::vector<std::pair<std::string, std::string>> events;
        /// The allowed pair keys; empty when the section is absent.
        std::vector<std::string> eventKeyList;
    };
    struct AppIdSection {
        bool Vaild = false;
        std::string AppID;
    };
    using IronSrc = AppIdSection;
    using Admob = AppIdSection;
    struct Max {
        bool Vaild = false;
        std::string SdkKey, InterstitialAdUnitId, RewardedAdUnitId, BannerAdUnitId, MRecAdUnitId;
    };

    /// The resource's path and the build's key (a build setting; never logged).
    static constexpr const char *kResourcePath = "ConfigData_Android";
    static std::string_view DefaultPassword();

    /// The process's configuration, loaded on first use.
    static ConfigManager &Instance();
    /// Replaces the process's configuration (tests); null goes back to loading the resource on next use.
    static void SetInstanceForTests(std::unique_ptr<ConfigManager> config);

    static std::unique_ptr<ConfigManager> FromFile();
    static std::unique_ptr<ConfigManager> FromText(const std::string &text);

    bool LoadFromFile(const std::string &path, std::string_view key);
    /// The text resource at the path, or empty text when there is none.
    static std::string StreamingAssetsLoad(const std::string &path);
    /// Deciphers when the text does not start with "{", then fills the records. False (logged, nothing loaded)
    /// when the text can be neither deciphered nor parsed.
    bool LoadFromText(const std::string &text, std::string_view key);

    /// Base64 of AES-128-ECB (PKCS#7) and back; empty text when the input cannot be read under the key.
    static std::string Decrypt(const std::string &base64, std::string_view key);
    static std::string Encrypt(const std::string &text, std::string_view key);

    Basic basic() const { return basic_; }
    Adjust adjust() const { return adjust_; }
    IronSrc ironsrc() const { return ironsrc_; }
    AppIdSection facebook() const { return facebook_; }
    Admob admob() const { return admob_; }
    Max max() const { return max_; }

    /// The 18 pair keys of analytics events.
    static const std::vector<std::string> &EventKeys();

  private:
    Basic basic_;
    Adjust adjust_;
    IronSrc ironsrc_;
    AppIdSection facebook_;
    Admob admob_;
    Max max_;
};

} // namespace ZK

namespace NetEngine {

/// Older settings that nothing reads.
struct Config {
    static constexpr const char *loginURL = "https://login.wildshot.invalid/";
    static constexpr const char *CN = "cn";
    static constexpr const char *ZH = "zh";
    static constexpr const char *EN = "en";
    static constexpr const char *TW = "tw";
    static constexpr const char *VER = "1.0.0";
    static std::string_view TGGAAPPID();
    static constexpr const char *TGGACHANNELID = "TapTap";
};

} // namespace NetEngine
