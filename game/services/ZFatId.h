// The device's identifier set: one identifier per kind, from the platform and from the attribution service.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZK {

enum class ZIdEnum { DEVICEID = 0, ANDROIDID = 1, IDFV = 2, USERID = 3, GAID = 4, IDFA = 5 };

/// The kind's member name ("USERID").
std::string ToString(ZIdEnum kind);

/// One identifier: its text (never empty) and its kind's name in lower case ("userid").
struct ZId {
    std::string ID;
    std::string Name;
    friend bool operator==(const ZId &, const ZId &) = default;
};

/// At most one identifier per kind.
struct ZFatId {
    std::map<ZIdEnum, ZId> FatId;

    /// Sets the kind's identifier; an empty id changes nothing.
    ZFatId &UpdateId(ZIdEnum kind, const std::string &id);
    /// Takes every entry of the other set that is new here or differs; true when something changed.
    bool Merge(const ZFatId &other);
    bool HasId(ZIdEnum kind) const { return FatId.count(kind) != 0; }
    std::optional<std::string> GetId(ZIdEnum kind) const;
    std::vector<ZId> GetIdList() const;
    /// The entry of the highest present kind (IDFA down to DEVICEID).
    std::optional<ZId> GetPerferId() const;
    /// {"deviceid": ..., "userid": ...} in kind order; kinds without an id are left out.
    std::string ToJson(int indent = -1) const;
    /// Takes every kind whose lower-case name has a non-empty text; other members are ignored.
    ZFatId &UpdateFromJson(const std::string &text);

    friend bool operator==(const ZFatId &, const ZFatId &) = default;
};

} // namespace ZK
