#include "engine/platform/files/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::string SystemError(std::string_view what, const std::filesystem::path &path, int error) {
    return fmt::format("{} {}: {}", what, path.string(), std::strerror(error));
}

constexpr std::string_view kTemporaryMark = ".tmp-";
/// Characters mkstemp puts in place of XXXXXX.
constexpr size_t kTemporarySuffix = 6;

/// When this run started: a temporary file younger than that may belong to a write in progress.
const std::filesystem::file_time_type kRunStart = std::filesystem::file_time_type::clock::now();

bool WriteAll(int fd, const std::uint8_t *data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

constexpr std::string_view kTooLarge = " is larger than ";

template <class Container> Result<Container> TooLarge(const std::filesystem::path &file, std::uint64_t maxBytes) {
    return Result<Container>::Fail(
        fmt::format("Cannot read {}: the file{}{} bytes", file.string(), kTooLarge, maxBytes));
}

template <class Container> Result<Container> ReadAll(const std::filesystem::path &file, std::uint64_t maxBytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Result<Container>::Fail(SystemError("Cannot open", file, errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Result<Container>::Fail(SystemError("Cannot read", file, EISDIR));
    }
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return TooLarge<Container>(file, maxBytes);
    }
    Container out;
    if (st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            ::close(fd);
            return Result<Container>::Fail(SystemError("Cannot read", file, error));
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) { // a file that grows, or reports no size
            ::close(fd);
            return TooLarge<Container>(file, maxBytes);
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return Result<Container>::Ok(std::move(out));
}

} // namespace

Status FileIO::WriteAtomic(const std::filesystem::path &file, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string temp = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Status::Fail(SystemError("Cannot create a temporary file in", folder, errno));
    auto fail = [&](std::string_view what) {
        int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return Status::Fail(SystemError(what, file, error));
    };
    if (::fchmod(fd, 0644) != 0)
        return fail("Cannot set permissions for");
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        return fail("Cannot write");
    // The data and the size it needs to be read back; the file's times are not worth a second journal write.
    if (::fdatasync(fd) != 0)
        return fail("Cannot flush");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return fail("Cannot close");
    if (::rename(temp.c_str(), file.c_str()) != 0)
        return fail("Cannot replace");
    // The rename is durable only once the folder entry itself reaches the disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::Ok();
}

Status FileIO::WriteTextAtomic(const std::filesystem::path &file, std::string_view text) {
    return WriteAtomic(file, {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()});
}

Result<std::vector<std::uint8_t>> FileIO::ReadBytes(const std::filesystem::path &file, std::uint64_t maxBytes) {
    return ReadAll<std::vector<std::uint8_t>>(file, maxBytes);
}

Result<std::string> FileIO::ReadText(const std::filesystem::path &file, std::uint64_t maxBytes) {
    return ReadAll<std::string>(file, maxBytes);
}

bool FileIO::IsTooLarge(std::string_view error) {
    return error.starts_with("Cannot read ") && error.find(kTooLarge) != std::string_view::npos;
}

Status FileIO::EnsureDirectory(const std::filesystem::path &folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Status::Fail(fmt::format("Cannot create the folder {}: {}", folder.string(), ec.message()));
    if (!std::filesystem::is_directory(folder, ec))
        return Status::Fail(fmt::format("Cannot create the folder {}: a file is in the way", folder.string()));
    return Status::Ok();
}

Status FileIO::RemoveFile(const std::filesystem::path &file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec)
        return Status::Fail(fmt::format("Cannot delete {}: {}", file.string(), ec.message()));
    return Status::Ok();
}

bool FileIO::IsTemporaryName(std::string_view name) {
    // "." + the file's name + ".tmp-" + six letters or digits.
    if (name.size() < 1 + 1 + kTemporaryMark.size() + kTemporarySuffix || name.front() != '.')
        return false;
    const size_t mark = name.size() - kTemporarySuffix - kTemporaryMark.size();
    if (name.substr(mark, kTemporaryMark.size()) != kTemporaryMark)
        return false;
    return std::all_of(name.end() - kTemporarySuffix, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int FileIO::RemoveLeftoverTemporaries(const std::filesystem::path &folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry &entry = *it;
        std::error_code fileEc;
        if (!IsTemporaryName(entry.path().filename().string()) || !entry.is_regular_file(fileEc) ||
            entry.is_symlink(fileEc))
            continue;
        const auto written = entry.last_write_time(fileEc);
        if (fileEc || written >= kRunStart)
            continue;
        if (std::filesystem::remove(entry.path(), fileEc))
            ++removed;
    }
    if (removed > 0)
        Debug::Logf("Removed {} leftover temporary file{} of an interrupted write from {}", removed,
                    removed == 1 ? "" : "s", folder.string());
    return removed;
}

} // namespace engine
