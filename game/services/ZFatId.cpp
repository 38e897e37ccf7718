/*
 * Holds one identifier per kind in a map and turns that set into JSON text and back. Writes from
 * UpdateFromJson go through UpdateId, which drops empty ids, while Merge copies whole entries from
 * another set. The kind's lower-case name is both the entry's Name and its JSON key, so text
 * written by ToJson can be read again by UpdateFromJson.
 */
#include "game/services/ZFatId.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/BuildSettings.h"
#include "game/services/ZDebug.h"

namespace ZK {

namespace {
// This order is the member order in ToJson and, read backwards, the preference order in
// GetPerferId.
constexpr ZIdEnum kKinds[] = {ZIdEnum::DEVICEID, ZIdEnum::ANDROIDID, ZIdEnum::IDFV,
                              ZIdEnum::USERID,   ZIdEnum::GAID,      ZIdEnum::IDFA};

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative char values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

std::string ToString(ZIdEnum kind) {
    switch (kind) {
    case ZIdEnum::DEVICEID:
        return "DEVICEID";
    case ZIdEnum::ANDROIDID:
        return "ANDROIDID";
    case ZIdEnum::IDFV:
        return "IDFV";
    case ZIdEnum::USERID:
        return "USERID";
    case ZIdEnum::GAID:
        return "GAID";
    case ZIdEnum::IDFA:
        return "IDFA";
    }
    // A value outside the enumerators yields its number, so 7 gives "7".
    return std::to_string(static_cast<int>(kind));
}

ZFatId &ZFatId::UpdateId(ZIdEnum kind, const std::string &id) {
    if (!id.empty())
        FatId[kind] = ZId{id, Lower(ToString(kind))};
    return *this;
}

bool ZFatId::Merge(const ZFatId &other) {
    bool changed = false;
    for (const auto &[kind, id] : other.FatId) {
        auto it = FatId.find(kind);
        // Only the ID text is compared. Merging {USERID: "b", GAID: "g"} into {USERID: "a"}
        // replaces one entry, adds the other and returns true; merging the same set again returns
        // false. Kinds absent from the other set stay.
        if (it == FatId.end() || it->second.ID != id.ID) {
            FatId[kind] = id;
            changed = true;
        }
    }
    return changed;
}

std::optional<std::string> ZFatId::GetId(ZIdEnum kind) const {
    auto it = FatId.find(kind);
    if (it == FatId.end())
        return std::nullopt;
    return it->second.ID;
}

std::vector<ZId> ZFatId::GetIdList() const {
    std::vector<ZId> list;
    for (const auto &[kind, id] : FatId)
        list.push_back(id);
    return list;
}

std::optional<ZId> ZFatId::GetPerferId() const {
    // With USERID and GAID both present, the backward walk meets GAID first and returns it.
    for (auto it = std::rbegin(kKinds); it != std::rend(kKinds); ++it) {
        if (auto found = FatId.find(*it); found != FatId.end())
            return found->second;
    }
    return std::nullopt;
}

std::string ZFatId::ToJson(int indent) const {
    // The ordered variant keeps insertion order; plain nlohmann::json would sort the keys by name.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (ZIdEnum kind : kKinds) {
        if (auto it = FatId.find(kind); it != FatId.end())
            j[Lower(ToString(kind))] = it->second.ID;
    }
    return j.dump(indent);
}

ZFatId &ZFatId::UpdateFromJson(const std::string &text) {
    // Identifiers stay out of release logs.
    if (engine::build::kDevelopmentBuild)
        ZDebug::Log("fatid:", text);
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // check below and leaves the set as it was.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        ZDebug::LogError("fatid: the stored identifier set is not a JSON object; ignored");
        return *this;
    }
    for (ZIdEnum kind : kKinds) {
        auto it = j.find(Lower(ToString(kind)));
        if (it != j.end() && it->is_string())
            UpdateId(kind, it->get<std::string>());
    }
    return *this;
}

} // namespace ZK
