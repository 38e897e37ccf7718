// The small tagged binary form of a record: its type name, then named and typed field values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace game {

/// A record as a type tag and named values; encodes to and decodes from bytes with every length checked.
///
/// Layout (little-endian): "WSBR", version byte 1, type (text), field count (u32), then per field: name (text),
/// kind byte, value. A text is a u32 byte count and the bytes; an int list is a u32 count and the ints.
class BinaryRecord {
  public:
    /// The value kinds a field may hold.
    using Value = std::variant<bool, std::int32_t, float, std::string, std::vector<std::int32_t>>;

    /// The stored object's type name; reading it as another type is refused.
    std::string type;
    /// Field names and values, in the record's field order.
    std::vector<std::pair<std::string, Value>> fields;

    /// The bytes of this record.
    engine::Bytes Encode() const;
    /// A record from bytes; a bad header, an unknown kind, a truncated or over-long input is an error.
    static engine::Result<BinaryRecord> Decode(std::span<const std::uint8_t> bytes);
    /// The value of a field, or null when the record has none of that name.
    const Value *Find(std::string_view name) const;
    /// The name of a value's kind ("int", "string", ...).
    static const char *KindName(const Value &value);
};

} // namespace game
