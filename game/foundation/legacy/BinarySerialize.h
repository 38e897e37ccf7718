// Records of the older save path in the tagged binary form.
#pragma once

#include <filesystem>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/platform/files/FileIO.h"
#include "game/foundation/legacy/BinaryRecord.h"
#include "game/foundation/legacy/DataSerialize.h"

namespace game {

/// Stores records (types with `template <class F> void Fields(F&)` over bool, int, float, string and int-list fields)
/// as BinaryRecord bytes tagged with the type's name; reading bytes of another type is an error.
template <class T> class BinarySerialize : public DataSerialize<T> {
  public:
    using Maybe = engine::Result<std::optional<T>>;

    /// The type tag written with every record of T.
    static std::string TypeTag() { return engine::DemangledTypeName(typeid(T)); }

    /// Writes the record as the file's whole content, atomically.
    engine::Status Serialize(const std::string &filePath, const T &data) override {
        return engine::FileIO::WriteAtomic(filePath, ToRecord(data).Encode());
    }
    /// The record's bytes.
    engine::Status SerializeToMemory(const T &data, engine::Bytes &bytes) override {
        bytes = ToRecord(data).Encode();
        return engine::Status::Ok();
    }
    /// The record of a file; none when the file does not exist.
    Maybe Deserialize(const std::string &filePath) override {
        std::error_code ec;
        if (!std::filesystem::exists(filePath, ec))
            return Maybe::Ok(std::nullopt);
        auto bytes = engine::FileIO::ReadBytes(filePath);
        if (!bytes)
            return Maybe::Fail(bytes.Error());
        auto record = DeserializeFromMemory(bytes.Value());
        if (!record)
            return Maybe::Fail(filePath + ": " + record.Error());
        return record;
    }
    /// The record of bytes; an error for damaged bytes or a stored object of another type.
    Maybe DeserializeFromMemory(std::span<const std::uint8_t> bytes) override {
        auto record = BinaryRecord::Decode(bytes);
        if (!record)
            return Maybe::Fail(record.Error());
        if (record.Value().type != TypeTag())
            return Maybe::Fail(
                fmt::format("stored object is of type {}, which cannot be read as {}", record.Value().type, TypeTag()));
        T data{};
        FieldReader reader{record.Value(), {}};
        data.Fields(reader);
        if (!reader.error.empty())
            return Maybe::Fail(reader.error);
        return Maybe::Ok(std::move(data));
    }

  private:
    struct FieldWriter {
        BinaryRecord &record;
        template <class V> void operator()(const char *name, const V &value) {
            record.fields.emplace_back(name, BinaryRecord::Value(std::in_place_type<V>, value));
        }
    };

    struct FieldReader {
        const BinaryRecord &record;
        std::string error;
        template <class V> void operator()(const char *name, V &value) {
            if (!error.empty())
                return;
            const BinaryRecord::Value *stored = record.Find(name);
            if (!stored)
                return; // a field the stored object lacks keeps its default
            if (const V *v = std::get_if<V>(stored)) {
                value = *v;
            } else {
                error = fmt::format("stored field \"{}\" holds a {}, not the {} of {}", name,
                                    BinaryRecord::KindName(*stored),
                                    BinaryRecord::KindName(BinaryRecord::Value(std::in_place_type<V>)), TypeTag());
            }
        }
    };

    static BinaryRecord ToRecord(const T &data) {
        BinaryRecord record;
        record.type = TypeTag();
        T copy = data;
        FieldWriter writer{record};
        copy.Fields(writer);
        return record;
    }
};

} // namespace game
