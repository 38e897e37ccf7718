// Base of the record serializers of the older save path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace game {

/// A serializer of records of type T to a file or to memory; this base stores nothing and reads nothing.
template <class T> class DataSerialize {
  public:
    virtual ~DataSerialize() = default;
    /// Writes the record into a new file.
    virtual engine::Status Serialize(const std::string &filePath, const T &data) {
        (void)filePath;
        (void)data;
        return engine::Status::Ok();
    }
    /// Writes the record into bytes.
    virtual engine::Status SerializeToMemory(const T &data, engine::Bytes &bytes) {
        (void)data;
        bytes.clear();
        return engine::Status::Ok();
    }
    /// Reads a record from a file; none when there is nothing to read.
    virtual engine::Result<std::optional<T>> Deserialize(const std::string &filePath) {
        (void)filePath;
        return engine::Result<std::optional<T>>::Ok(std::nullopt);
    }
    /// Reads a record from bytes; none when there is nothing to read.
    virtual engine::Result<std::optional<T>> DeserializeFromMemory(std::span<const std::uint8_t> bytes) {
        (void)bytes;
        return engine::Result<std::optional<T>>::Ok(std::nullopt);
    }
};

} // namespace game
