/*
 * Turns parsed JSON values into C++ types, checking each before it is converted. The number and
 * string readers fetch through Member and extend the caller's `where` path with the key, so an
 * error for `speed` in `walk` reads "walk.speed: expected a number". ReadFile reports failure by
 * log and return value instead of throwing.
 */
#include "engine/anim/ContentJson.h"

#include <fstream>

#include "engine/core/Debug.h"

namespace engine::animjson {

// The reference points into `j`, so it must not outlive that object.
const nlohmann::json &Member(const nlohmann::json &j, const char *key, const std::string &where) {
    if (!j.is_object())
        throw ContentError(where + ": expected an object");
    auto it = j.find(key);
    if (it == j.end())
        throw ContentError(where + ": missing \"" + key + "\"");
    return *it;
}

float AsNumber(const nlohmann::json &v, const std::string &where) {
    if (!v.is_number())
        throw ContentError(where + ": expected a number");
    return v.get<float>();
}

float Number(const nlohmann::json &j, const char *key, const std::string &where, const float *fallback) {
    // The fallback covers an absent key only: a null value or a non-object still throws.
    if (fallback && j.is_object() && !j.contains(key))
        return *fallback;
    return AsNumber(Member(j, key, where), where + "." + key);
}

std::string String(const nlohmann::json &j, const char *key, const std::string &where, const char *fallback) {
    if (fallback && j.is_object() && !j.contains(key))
        return fallback;
    const auto &v = Member(j, key, where);
    if (!v.is_string())
        throw ContentError(where + "." + key + ": expected a string");
    return v.get<std::string>();
}

bool Bool(const nlohmann::json &j, const char *key, const std::string &where, bool fallback) {
    // Unlike Number and String, a non-object also yields the fallback.
    if (!j.is_object() || !j.contains(key))
        return fallback;
    const auto &v = j[key];
    if (!v.is_boolean())
        throw ContentError(where + "." + key + ": expected true or false");
    return v.get<bool>();
}

bool ReadFile(const std::filesystem::path &file, const char *what, nlohmann::json &out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogErrorf("{} '{}': cannot open the file", what, file.string());
        return false;
    }
    // With exceptions off, bad input gives a discarded value, which by then has replaced `out`.
    out = nlohmann::json::parse(in, nullptr, false);
    if (out.is_discarded()) {
        Debug::LogErrorf("{} '{}': not valid JSON", what, file.string());
        return false;
    }
    return true;
}

} // namespace engine::animjson
