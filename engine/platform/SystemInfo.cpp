/*
 * Makes, checks and keeps a random device id. The id comes from the cache if it belongs to the
 * current data folder, else from the id file, else from a new UUID that is then written there. One
 * mutex covers the whole sequence, file access included, so two threads asking first cannot make
 * two different ids.
 */
#include "engine/platform/SystemInfo.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/FileIO.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::string g_folder; // the data folder the cached id belongs to
std::string g_id;

} // namespace

std::string SystemInfo::NewUuid() {
    std::random_device device; // the kernel's random source
    std::array<unsigned char, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        unsigned value = device();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
    }
    // The top four bits become 0100, so 0xab turns into 0x4b and the third group of the text
    // starts with '4'.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    // The top two bits become 10: 0xff turns into 0xbf.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Two digits a byte put these dashes at text positions 8, 13, 18 and 23, where IsUuid
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}

bool SystemInfo::IsUuid(const std::string &text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex)
            return false;
    }
    return true;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    const std::string folder = Platform::persistentDataPath();
    std::lock_guard lock(g_mutex);
    // A changed data folder makes the cached id stale, so the lookup starts over there.
    if (!g_id.empty() && g_folder == folder)
        return g_id;
    const std::filesystem::path file = std::filesystem::path(folder) / kDeviceIdFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        Result<std::string> text = FileIO::ReadText(file);
        std::string id = text ? text.Value() : std::string();
        // The stored text ends in a newline, which would fail IsUuid's length check of 36.
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
            id.pop_back();
        if (IsUuid(id)) {
            g_folder = folder;
            g_id = id;
            return g_id;
        }
        Debug::LogErrorf("Device id file {} is unreadable; making a new id", file.string());
    }
    g_id = NewUuid();
    g_folder = folder;
    // The id is cached before the write, so a failed write still leaves one id for the rest of
    // this run.
    if (Status written = FileIO::WriteTextAtomic(file, g_id + "\n"); !written)
        Debug::LogErrorf("Device id not stored, it will change next launch: {}", written.Error());
    return g_id;
}

} // namespace engine
