/*
 * Keeps typed settings in one process-wide map behind a mutex and mirrors them to a JSON file with
 * one object for each type. The calls that read or change values lock the store and load the file
 * if that has not happened yet, then work on memory alone. Changes mark the store dirty, and
 * nothing reaches the disk until Save writes the whole map. Switching files drops the map together
 * with its unsaved changes, and the next access loads from the new path.
 */
#include "engine/platform/files/PlayerPrefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/JsonDepth.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/FileIO.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The file keeps each type apart, so an int and a float of equal value read back as what they were.
constexpr const char *kInts = "int";
constexpr const char *kFloats = "float";
constexpr const char *kStrings = "string";

// The parser holds non-negative integers as unsigned, so these are compared before any signed
// conversion: 18446744073709551615 would otherwise wrap to -1 and pass. 2147483647 is accepted,
// 2147483648 is not, and neither is 3.0, which is a float to the parser.
bool IsInt(const nlohmann::json &item) {
    if (item.is_number_unsigned())
        return item.get<unsigned long long>() <= static_cast<unsigned long long>(INT32_MAX);
    return item.is_number_integer() && item.get<long long>() >= INT32_MIN && item.get<long long>() <= INT32_MAX;
}

// JSON has no NaN or infinity; such floats are written as these names so the file stays readable.
std::string NonFiniteName(float f) { return std::isnan(f) ? "NaN" : f > 0 ? "Infinity" : "-Infinity"; }

// Must accept exactly the names NonFiniteName writes. Any other string gives nothing, which makes
// Parse reject the file.
std::optional<float> NonFinite(const std::string &name) {
    if (name == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    if (name == "Infinity")
        return std::numeric_limits<float>::infinity();
    if (name == "-Infinity")
        return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// The methods here do not lock; the caller must already hold `mutex`.
struct Store {
    std::mutex mutex;
    std::filesystem::path file; // empty: the data folder's file
    // One map for all types, so a key has a single value of a single type. std::less<> lets a
    // string_view be looked up without building a string.
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
    // Changed since the last load or successful Save; Save skips the write while this is false.
    bool dirty = false;

    std::filesystem::path Path() const {
        return file.empty() ? std::filesystem::path(Platform::persistentDataPath()) / PlayerPrefs::kFileName : file;
    }

    void SetAside(const std::filesystem::path &path, const std::string &reason) {
        // Never overwrite an earlier set-aside copy.
        std::error_code ec;
        std::filesystem::path aside = path;
        aside += ".corrupt";
        // Tries "PlayerPrefs.json.corrupt", then ".corrupt-1", ".corrupt-2" and so on until a name
        // is free.
        for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
            aside = path;
            aside += ".corrupt-" + std::to_string(n);
        }
        std::filesystem::rename(path, aside, ec);
        Debug::LogErrorf("Preferences file {} is unreadable ({}); moved to {}, starting empty", path.string(), reason,
                         ec ? std::string("nowhere: " + ec.message()) : aside.string());
    }

    // All or nothing: values are gathered in a local map and moved into the store at the end, so
    // one bad entry sets the file aside and leaves the store empty. JSON objects are walked in
    // name order, so a key present in several sections ends as its string, else its int.
    void Parse(const std::filesystem::path &path, const std::string &text) {
        bool tooDeep = false;
        nlohmann::json doc = ParseJsonBounded(text, tooDeep);
        if (doc.is_discarded() || !doc.is_object()) {
            SetAside(path, tooDeep ? "nested too deep" : "not a JSON object");
            return;
        }
        std::map<std::string, Value, std::less<>> read;
        for (const auto &[section, items] : doc.items()) {
            if (!items.is_object()) {
                SetAside(path, "section " + section + " is not an object");
                return;
            }
            for (const auto &[key, item] : items.items()) {
                // The section decides the type: 1 under "float" becomes 1.0f, while 1.0 under
                // "int" is a bad value. An entry in an unknown section also falls through to the
                // rejection below.
                if (section == kInts && IsInt(item))
                    read[key] = item.get<int>();
                else if (section == kFloats && item.is_number())
                    read[key] = item.get<float>();
                else if (section == kFloats && item.is_string() && NonFinite(item.get<std::string>()))
                    read[key] = *NonFinite(item.get<std::string>());
                else if (section == kStrings && item.is_string())
                    read[key] = item.get<std::string>();
                else {
                    SetAside(path, "bad value for " + key + " in section " + section);
                    return;
                }
            }
        }
        values = std::move(read);
    }

    // `loaded` is set before reading, so a missing or unreadable file is tried once and the store
    // then carries on empty instead of logging at each access.
    void EnsureLoaded() {
        if (loaded)
            return;
        loaded = true;
        dirty = false;
        values.clear();
        const std::filesystem::path path = Path();
        // Runs before the existence check, so the clean-up happens even when there is no
        // preferences file. A bare file name has no parent path, hence the current directory.
        FileIO::RemoveLeftoverTemporaries(path.has_parent_path() ? path.parent_path() : ".");
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return;
        Result<std::string> text = FileIO::ReadText(path, PlayerPrefs::kMaxFileBytes);
        if (!text && FileIO::IsTooLarge(text.Error())) {
            SetAside(path, fmt::format("larger than {} bytes", PlayerPrefs::kMaxFileBytes));
            return;
        }
        if (!text) {
            // Unreadable but perhaps fine (permissions): leave it where it is.
            Debug::LogErrorf("Preferences file cannot be read: {}", text.Error());
            return;
        }
        Parse(path, text.Value());
    }

    // The three sections are written even when empty. Floats widen to double and read back
    // unchanged: 0.1f is written as 0.10000000149011612.
    std::string Serialise() const {
        nlohmann::json doc = {{kInts, nlohmann::json::object()},
                              {kFloats, nlohmann::json::object()},
                              {kStrings, nlohmann::json::object()}};
        for (const auto &[key, value] : values) {
            if (const int *i = std::get_if<int>(&value))
                doc[kInts][key] = *i;
            else if (const float *f = std::get_if<float>(&value))
                doc[kFloats][key] = std::isfinite(*f) ? nlohmann::json(*f) : nlohmann::json(NonFiniteName(*f));
            else
                doc[kStrings][key] = std::get<std::string>(value);
        }
        // Invalid UTF-8 in a stored string is replaced rather than failing the whole save.
        return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
};

// Created at the first call; the language makes that initialisation happen once even when threads
// race for it.
Store &TheStore() {
    static Store store;
    return store;
}

// The type must match exactly: an int stored under the key gives the float fallback, not a
// converted number.
template <class T> T Get(std::string_view key, T fallback) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    auto it = s.values.find(key);
    if (it == s.values.end())
        return fallback;
    if (const T *v = std::get_if<T>(&it->second))
        return *v;
    return fallback;
}

// Marks the store dirty even when the new value equals the old one.
void Set(std::string_view key, Value value) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    s.values.insert_or_assign(std::string(key), std::move(value));
    s.dirty = true;
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int fallback) { return Get<int>(key, fallback); }

float PlayerPrefs::GetFloat(std::string_view key, float fallback) { return Get<float>(key, fallback); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
    return Get<std::string>(key, std::string(fallback));
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }

void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }

// The variant has no string_view alternative, so the text is copied into an owned string.
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    return s.values.find(key) != s.values.end();
}

// Deleting a missing key leaves `dirty` alone, so it causes no write at the next Save.
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    if (auto it = s.values.find(key); it != s.values.end()) {
        s.values.erase(it);
        s.dirty = true;
    }
}

// Loading comes first because a load after the clear would bring the file's values back and reset
// `dirty`.
void PlayerPrefs::DeleteAll() {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    s.values.clear();
    s.dirty = true;
}

// The lock is held through the write, so other calls wait and the saved text is one consistent
// state. After a failure `dirty` stays set and the next Save tries again.
Status PlayerPrefs::Save() {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    if (!s.dirty)
        return Status::Ok();
    Status written = FileIO::WriteTextAtomic(s.Path(), s.Serialise());
    if (written)
        s.dirty = false;
    else
        Debug::LogErrorf("Preferences not saved: {}", written.Error());
    return written;
}

// Reads nothing itself; clearing `loaded` makes the next access load from the new path.
void PlayerPrefs::UseFile(const std::filesystem::path &file) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.file = file;
    s.loaded = false;
    s.values.clear();
    s.dirty = false;
}

// Locks because UseFile may be replacing the path on another thread, but does not trigger a load.
std::filesystem::path PlayerPrefs::FilePath() {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Path();
}

} // namespace engine
