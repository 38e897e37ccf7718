/*
 * Loads the game's configuration from a text resource and spreads it over typed records. Instance
 * creates the shared object on first use through FromFile, and FromText builds a separate one from
 * given text. Both end in LoadFromText, which accepts plain JSON or Base64 text holding
 * AES-encrypted JSON. Basic values come from the top level of the document, and the service
 * records from objects under "libs".
 */
#include "game/services/ConfigManager.h"

#include <nlohmann/json.hpp>

#include "engine/BuildSettings.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "game/services/ZDebug.h"

namespace ZK {

namespace {

// Ordered, so the event map keeps the document order.
using Json = nlohmann::ordered_json;

// A function-local static is built on first use, so Instance works even when called during static
// initialization.
std::unique_ptr<ConfigManager> &Slot() {
    static std::unique_ptr<ConfigManager> instance;
    return instance;
}

// The span does not own its bytes, so the text must outlive it.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// A member's text; missing members and members of another type read as empty text.
std::string TextOf(const Json &object, const char *name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

// Returns null when "libs" or the named member is missing or is not an object. The pointer refers
// into `root` and must not outlive it.
const Json *Section(const Json &root, const char *name) {
    auto libs = root.find("libs");
    if (libs == root.end() || !libs->is_object())
        return nullptr;
    auto it = libs->find(name);
    return it == libs->end() || !it->is_object() ? nullptr : &*it;
}

} // namespace

std::string_view ConfigManager::DefaultPassword() { return engine::build::kConfigKey; }

ConfigManager &ConfigManager::Instance() {
    if (!Slot())
        Slot() = FromFile();
    return *Slot();
}

// Replaces and destroys the current object, so references from Instance become invalid. Passing
// null makes the next Instance call load from the resource again.
void ConfigManager::SetInstanceForTests(std::unique_ptr<ConfigManager> config) { Slot() = std::move(config); }

std::unique_ptr<ConfigManager> ConfigManager::FromFile() {
    auto config = std::make_unique<ConfigManager>();
    config->LoadFromFile(kResourcePath, DefaultPassword());
    return config;
}

std::unique_ptr<ConfigManager> ConfigManager::FromText(const std::string &text) {
    auto config = std::make_unique<ConfigManager>();
    config->LoadFromText(text, DefaultPassword());
    return config;
}

bool ConfigManager::LoadFromFile(const std::string &path, std::string_view key) {
    const std::string text = StreamingAssetsLoad(path);
    // A missing asset and an empty one look the same here, because StreamingAssetsLoad returns
    // empty text for both.
    if (text.empty())
        return false;
    LoadFromText(text, key);
    return true;
}

std::string ConfigManager::StreamingAssetsLoad(const std::string &path) {
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    return asset ? std::string(asset->text()) : std::string();
}

bool ConfigManager::LoadFromText(const std::string &text, std::string_view key) {
    std::string json = text;
    // The Base64 alphabet has no '{', so the first character tells the two forms apart. Plain JSON
    // must start with the brace itself; leading white space would send it to Decrypt.
    if (json.empty() || json.front() != '{') {
        json = Decrypt(text, key);
        if (json.empty()) {
            ZDebug::LogError("ConfigManager: the configuration cannot be deciphered under this build's key");
            return false;
        }
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw. The
    // records are written only after this check, so a failed load leaves them unchanged.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        ZDebug::LogError("ConfigManager: the configuration is not a JSON object");
        return false;
    }
    // Starts from defaults, so a value from an earlier load cannot remain when its member is
    // missing.
    basic_ = Basic{};
    basic_.Version = TextOf(root, "version");
    basic_.BIName = TextOf(root, "bi_name");
    basic_.Platform = TextOf(root, "platform");
    basic_.GameName = TextOf(root, "game_name");
    basic_.PackageName = TextOf(root, "package_name");
    basic_.SroteID = TextOf(root, "store_id");
    basic_.Email = TextOf(root, "email");
    basic_.InviteName = TextOf(root, "invite_name");
    basic_.AdjustAttribute = TextOf(root, "adjust_attribute");
    basic_.MoneyAttribute = TextOf(root, "money_attribute");
    // A fixed value that is not read from the document.
    basic_.IVInterval = 10;
    // Entries that are not strings are dropped; without an array the list keeps its default.
    if (auto list = root.find("device_list"); list != root.end() && list->is_array()) {
        std::vector<std::string> ids;
        for (const auto &id : *list) {
            if (id.is_string())
                ids.push_back(id.get<std::string>());
        }
        basic_.DebugADIDList = std::move(ids);
    }
    if (const Json *adjust = Section(root, "adjust")) {
        // A full reset, since events are appended below and would otherwise pile up over repeated
        // loads.
        adjust_ = Adjust{};
        adjust_.Vaild = true;
        adjust_.AppID = TextOf(*adjust, "app_id");
        if (auto events = adjust->find("events"); events != adjust->end() && events->is_object()) {
            // An event whose token is not a string keeps its name with empty text: {"a": "x", "b":
            // 3} gives ("a", "x") and ("b", "").
            for (const auto &[name, token] : events->items())
                adjust_.events.emplace_back(name, token.is_string() ? token.get<std::string>() : std::string());
        }
        adjust_.eventKeyList = EventKeys();
    }
    // These three sections differ only in name and target record, so one loop fills them. A
    // section that is absent leaves its record untouched.
    const std::pair<const char *, AppIdSection *> appIds[] = {
        {"ironsrc", &ironsrc_}, {"facebook", &facebook_}, {"admob", &admob_}};
    for (const auto &[name, record] : appIds) {
        if (const Json *section = Section(root, name)) {
            record->Vaild = true;
            record->AppID = TextOf(*section, "app_id");
        }
    }
    if (const Json *max = Section(root, "max")) {
        max_.Vaild = true;
        max_.SdkKey = TextOf(*max, "sdk_key");
        max_.InterstitialAdUnitId = TextOf(*max, "interstitial_ad_unit_id");
        max_.RewardedAdUnitId = TextOf(*max, "rewarded_ad_unit_id");
        max_.BannerAdUnitId = TextOf(*max, "max_banner_ad_unit_id");
        max_.MRecAdUnitId = TextOf(*max, "max_mrec_ad_unit_id");
    }
    return true;
}

// Undoes Encrypt in reverse order, Base64 first and then AES. Failure in either step gives empty
// text, which LoadFromText takes as undecipherable.
std::string ConfigManager::Decrypt(const std::string &base64, std::string_view key) {
    auto cipher = engine::Base64::Decode(base64);
    if (!cipher)
        return {};
    auto plain = engine::Aes::DecryptEcb(BytesOf(key), cipher.Value());
    if (!plain)
        return {};
    return std::string(plain.Value().begin(), plain.Value().end());
}

// Produces text that LoadFromText accepts under the same key, or empty text when the cipher step
// fails.
std::string ConfigManager::Encrypt(const std::string &text, std::string_view key) {
    auto cipher = engine::Aes::EncryptEcb(BytesOf(key), BytesOf(text));
    return cipher ? engine::Base64::Encode(cipher.Value()) : std::string();
}

// The list is built on the first call and shared afterwards; it does not depend on the loaded
// document.
const std::vector<std::string> &ConfigManager::EventKeys() {
    static const std::vector<std::string> keys{
        "g_player_level", "g_vip_level", "g_total_pay", "g_total_coin", "g_total_diamond", "player_id", "id",
        "name",           "order_id",    "value",       "type",         "new_value",       "stage_id",  "next_stage_id",
        "time",           "result",      "reason",      "power_ok"};
    return keys;
}

} // namespace ZK

namespace NetEngine {
std::string_view Config::TGGAAPPID() { return engine::build::kAnalyticsAppId; }
} // namespace NetEngine
