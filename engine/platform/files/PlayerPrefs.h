// The key-value preferences store of the game, kept in one JSON file in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/files/Result.h"

namespace engine {

/// Int, float and string values by key; loaded on first use, written whole and atomically by Save.
class PlayerPrefs {
  public:
    /// The store's file name inside the data folder.
    static constexpr const char *kFileName = "PlayerPrefs.json";
    /// Largest store file read (4 MiB, far above any real one); a larger file is set aside as unreadable.
    static constexpr std::uint64_t kMaxFileBytes = 4u << 20;

    /// The int under the key, or the fallback when the key is missing or holds another type.
    static int GetInt(std::string_view key, int fallback = 0);
    /// The float under the key, or the fallback when the key is missing or holds another type.
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    /// The string under the key, or the fallback when the key is missing or holds another type.
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    /// Stores an int (replacing any value of any type under the key).
    static void SetInt(std::string_view key, int value);
    /// Stores a float (replacing any value of any type under the key).
    static void SetFloat(std::string_view key, float value);
    /// Stores a string (replacing any value of any type under the key).
    static void SetString(std::string_view key, std::string_view value);
    /// True when the key holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Removes the key's value.
    static void DeleteKey(std::string_view key);
    /// Removes every value.
    static void DeleteAll();
    /// Writes the store to its file when it changed since it was loaded or last saved.
    static Status Save();

    /// Keeps the store in this file from now on, reloading from it (tests; empty = the data folder's file).
    static void UseFile(const std::filesystem::path &file);
    /// The file the store reads and writes.
    static std::filesystem::path FilePath();
};

} // namespace engine
