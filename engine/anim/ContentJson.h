// Small readers for animation content: each failure throws ContentError naming the field.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::animjson {

/// A malformed animation content value; the message names the place.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Member `key` of an object, or a ContentError when the object lacks it.
const nlohmann::json &Member(const nlohmann::json &j, const char *key, const std::string &where);
/// A number member (or `fallback` when absent and optional).
float Number(const nlohmann::json &j, const char *key, const std::string &where, const float *fallback = nullptr);
/// A string member (or `fallback` when absent and optional).
std::string String(const nlohmann::json &j, const char *key, const std::string &where, const char *fallback = nullptr);
/// A boolean member, `fallback` when absent.
bool Bool(const nlohmann::json &j, const char *key, const std::string &where, bool fallback);
/// A number value.
float AsNumber(const nlohmann::json &v, const std::string &where);

/// Reads a JSON file; on failure logs "<what> '<file>': cannot open the file" or "...: not valid JSON" and returns
/// false.
bool ReadFile(const std::filesystem::path &file, const char *what, nlohmann::json &out);

} // namespace engine::animjson
