// File helpers of the older player-info file: JSON of a record, enciphered with DES under the player-info key.
// (Named apart from IOHelper.h so that the two headers never clash on a case-insensitive file system.)
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/files/Result.h"

namespace game {

/// Reads and writes the player-info file "<folder>/Data"; records are types with `template <class F> void Fields(F&)`
/// over bool, int, float, string and int-list fields.
class IOhelper {
  public:
    /// JSON with single-precision numbers, so a float field is written in its shortest form ("0.1", not
    /// "0.10000000149011612"), members in insertion order.
    using Json =
        nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

    /// Writes the record's JSON, enciphered under the player-info key, atomically into path + "/Data".
    template <class T> static engine::Status SetData(const std::string &path, const T &data) {
        return SetText(path, ObjToString(data));
    }
    /// Reads path + "/Data", deciphers it and parses the record; every failure is an error result.
    template <class T> static engine::Result<T> GteData(const std::string &path) {
        auto json = GteText(path);
        if (!json)
            return engine::Result<T>::Fail(json.Error());
        return StringToObj<T>(json.Value());
    }

    /// The record as compact JSON, fields in declaration order (invalid UTF-8 in a text is replaced, not fatal).
    template <class T> static std::string ObjToString(const T &obj) {
        JsonWriter writer;
        T copy = obj;
        copy.Fields(writer);
        return writer.json.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    /// A record from JSON; members the text lacks keep the record's defaults, a member of the wrong kind is an error.
    template <class T> static engine::Result<T> StringToObj(std::string_view text) {
        auto json = Json::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return engine::Result<T>::Fail("player info is not a JSON object");
        T obj{};
        JsonReader reader{json, {}};
        obj.Fields(reader);
        if (!reader.error.empty())
            return engine::Result<T>::Fail(reader.error);
        return engine::Result<T>::Ok(std::move(obj));
    }

    /// Enciphers JSON text and writes it atomically into path + "/Data" (the folder is made when missing).
    static engine::Status SetText(const std::string &path, std::string_view json);
    /// The deciphered JSON text of path + "/Data".
    static engine::Result<std::string> GteText(const std::string &path);

    static bool GetIsFileExists(const std::string &path);
    static bool GetIsDirectoryExists(const std::string &path);
    /// Writes the text as the file's whole content, atomically.
    static engine::Status CreateFile(const std::string &path, std::string_view content);
    /// Creates the folder when missing.
    static engine::Status CreateDiretore(const std::string &path);
    /// Deletes the file; a missing file is not an error.
    static engine::Status DeleteFile(const std::string &path);

  private:
    struct JsonWriter {
        Json json = Json::object();
        template <class V> void operator()(const char *name, const V &value) { json[name] = value; }
    };

    struct JsonReader {
        const Json &json;
        std::string error;
        template <class V> void operator()(const char *name, V &value) {
            if (!error.empty())
                return;
            const auto it = json.find(name);
            if (it == json.end())
                return;
            if (!Take(*it, value))
                error = fmt::format("player info member \"{}\" has the wrong kind of value", name);
        }
    };

    static bool Take(const Json &j, bool &out) {
        if (!j.is_boolean())
            return false;
        out = j.get<bool>();
        return true;
    }
    static bool Take(const Json &j, int &out) {
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > INT_MAX)
                return false;
        } else if (!j.is_number_integer() || j.get<std::int64_t>() < INT_MIN || j.get<std::int64_t>() > INT_MAX) {
            return false;
        }
        out = j.get<int>();
        return true;
    }
    static bool Take(const Json &j, float &out) {
        if (!j.is_number())
            return false;
        out = j.get<float>();
        return true;
    }
    static bool Take(const Json &j, std::string &out) {
        if (!j.is_string())
            return false;
        out = j.get<std::string>();
        return true;
    }
    static bool Take(const Json &j, std::vector<int> &out) {
        if (!j.is_array())
            return false;
        std::vector<int> values(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!Take(j[i], values[i]))
                return false;
        out = std::move(values);
        return true;
    }
};

} // namespace game
