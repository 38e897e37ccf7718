/*
 * Turns a record into a tagged little-endian byte form and back. Encode writes a header, the type
 * name and a field count, then a name, kind byte and value for each field. Decode checks the
 * header itself, then walks the input with a Reader that remembers its first error, so a failure
 * anywhere ends up as one failed Result. The kind byte is the index of the type in the Value
 * variant, which ties the writer, ReadValue and KindName to the same order.
 */
#include "game/foundation/legacy/BinaryRecord.h"

#include <bit>
#include <cstring>

#include <fmt/format.h>

namespace game {

using engine::Bytes;
using engine::Result;

namespace {

constexpr char kMagic[4] = {'W', 'S', 'B', 'R'};
constexpr std::uint8_t kVersion = 1;

// Shifts put the lowest byte first on any host: 258 is written as 2, 1, 0, 0.
void PutU32(Bytes &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutText(Bytes &out, std::string_view text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

/// Reads the encoded form front to back; the first shortfall becomes the error and every later read fails.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Hands out a view of the next n bytes and steps past them. After a failure it refuses every
    // call, so callers can chain reads and look at the error once.
    bool Take(size_t n, std::span<const std::uint8_t> &out) {
        if (!error_.empty())
            return false;
        // Compares with the bytes left because at_ + n could wrap for a huge n. at_ never passes
        // the size, so the subtraction cannot wrap.
        if (n > bytes_.size() - at_) {
            error_ = fmt::format("binary record truncated at byte {} (needs {} more)", at_, n);
            return false;
        }
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }
    bool U8(std::uint8_t &v) {
        std::span<const std::uint8_t> s;
        if (!Take(1, s))
            return false;
        v = s[0];
        return true;
    }
    bool U32(std::uint32_t &v) {
        std::span<const std::uint8_t> s;
        if (!Take(4, s))
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(s[i]) << (8 * i);
        return true;
    }
    bool Text(std::string &v) {
        std::uint32_t n = 0;
        std::span<const std::uint8_t> s;
        if (!U32(n) || !Take(n, s))
            return false;
        v = engine::BytesToString(s);
        return true;
    }
    // Keeps an earlier error, since that one names the place where the input first went wrong.
    void Fail(std::string error) {
        if (error_.empty())
            error_ = std::move(error);
    }
    size_t Left() const { return bytes_.size() - at_; }
    size_t At() const { return at_; }
    const std::string &Error() const { return error_; }

  private:
    // A view only: the input must outlive the reader.
    std::span<const std::uint8_t> bytes_;
    size_t at_ = 0;
    std::string error_;
};

// Reads the value that follows a kind byte; the case numbers must match the order of types in
// Value.
bool ReadValue(Reader &in, std::uint8_t kind, BinaryRecord::Value &out) {
    std::uint32_t u = 0;
    switch (kind) {
    case 0: {
        std::uint8_t b = 0;
        if (!in.U8(b))
            return false;
        if (b > 1) {
            // The byte has already been consumed, so its position is one back.
            in.Fail(fmt::format("binary record: bad bool {} at byte {}", b, in.At() - 1));
            return false;
        }
        out = b == 1;
        return true;
    }
    case 1:
        if (!in.U32(u))
            return false;
        out = static_cast<std::int32_t>(u);
        return true;
    case 2:
        if (!in.U32(u))
            return false;
        out = std::bit_cast<float>(u);
        return true;
    case 3: {
        std::string text;
        if (!in.Text(text))
            return false;
        out = std::move(text);
        return true;
    }
    case 4: {
        std::uint32_t count = 0;
        if (!in.U32(count))
            return false;
        // Checked before allocating, so a corrupt count cannot request a huge list. With 10 bytes
        // left, 10 / 4 gives 2, and a count of 3 is refused.
        if (count > in.Left() / 4) {
            in.Fail(fmt::format("binary record: list of {} ints overruns the data at byte {}", count, in.At()));
            return false;
        }
        std::vector<std::int32_t> list(count);
        for (auto &v : list) {
            // The check above guarantees four bytes for each element, so the result needs no test.
            in.U32(u);
            v = static_cast<std::int32_t>(u);
        }
        out = std::move(list);
        return true;
    }
    default:
        in.Fail(fmt::format("binary record: unknown value kind {} at byte {}", kind, in.At() - 1));
        return false;
    }
}

} // namespace

Bytes BinaryRecord::Encode() const {
    Bytes out(std::begin(kMagic), std::end(kMagic));
    out.push_back(kVersion);
    PutText(out, type);
    PutU32(out, static_cast<std::uint32_t>(fields.size()));
    for (const auto &[name, value] : fields) {
        PutText(out, name);
        // Reordering the types in Value would change the meaning of records already stored; a new
        // type belongs at the end.
        out.push_back(static_cast<std::uint8_t>(value.index()));
        std::visit(
            [&out](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) {
                    out.push_back(v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, std::int32_t>) {
                    PutU32(out, static_cast<std::uint32_t>(v));
                } else if constexpr (std::is_same_v<V, float>) {
                    PutU32(out, std::bit_cast<std::uint32_t>(v));
                } else if constexpr (std::is_same_v<V, std::string>) {
                    PutText(out, v);
                } else {
                    // This last branch takes any type not named above, at present only the int
                    // list, so a new type needs its own branch.
                    PutU32(out, static_cast<std::uint32_t>(v.size()));
                    for (std::int32_t i : v)
                        PutU32(out, static_cast<std::uint32_t>(i));
                }
            },
            value);
    }
    return out;
}

Result<BinaryRecord> BinaryRecord::Decode(std::span<const std::uint8_t> bytes) {
    using R = Result<BinaryRecord>;
    // The length test comes first because the comparison reads four bytes; the fifth is the
    // version.
    if (bytes.size() < sizeof kMagic + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return R::Fail("not a binary record (bad header)");
    if (bytes[sizeof kMagic] != kVersion)
        return R::Fail(fmt::format("binary record version {} is not supported", bytes[sizeof kMagic]));
    Reader in(bytes);
    std::span<const std::uint8_t> header;
    // Skips the header through the reader, so that byte positions in error messages count from the
    // start of the whole input.
    in.Take(sizeof kMagic + 1, header);
    BinaryRecord record;
    std::uint32_t count = 0;
    if (in.Text(record.type) && in.U32(count)) {
        // The count is not used to reserve memory; one that is too large just runs into a failed
        // read.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name;
            std::uint8_t kind = 0;
            Value value;
            // Leaving the loop is enough here: the reader holds the error, and the test after the
            // loop reports it.
            if (!in.Text(name) || !in.U8(kind) || !ReadValue(in, kind, value))
                break;
            record.fields.emplace_back(std::move(name), std::move(value));
        }
    }
    if (!in.Error().empty())
        return R::Fail(in.Error());
    // Leftover bytes mean that the count and the data disagree, so the record is refused.
    if (in.Left() != 0)
        return R::Fail(fmt::format("binary record has {} bytes past its end", in.Left()));
    return R::Ok(std::move(record));
}

// With duplicate names the first field wins. The pointer leads into fields, so changing that list
// can invalidate it.
const BinaryRecord::Value *BinaryRecord::Find(std::string_view name) const {
    for (const auto &[n, v] : fields)
        if (n == name)
            return &v;
    return nullptr;
}

const char *BinaryRecord::KindName(const Value &value) {
    // Indexed by the variant's index, so the names follow the order of types in Value.
    static constexpr const char *kNames[] = {"bool", "int", "float", "string", "int list"};
    return kNames[value.index()];
}

} // namespace game
