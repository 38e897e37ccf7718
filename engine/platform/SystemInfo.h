// Facts about this device.
#pragma once

#include <string>

namespace engine {

/// The device's stable identifier: a random UUID made once and kept in the data folder (no hardware ids).
class SystemInfo {
  public:
    /// The identifier file's name inside the data folder.
    static constexpr const char *kDeviceIdFile = "device_id";

    /// The device identifier (lower-case UUID v4 text), created and stored on first use.
    static std::string deviceUniqueIdentifier();
    /// A fresh random UUID v4 in lower-case text.
    static std::string NewUuid();
    /// True for the 36-character UUID form (8-4-4-4-12 hex digits).
    static bool IsUuid(const std::string &text);
};

} // namespace engine
