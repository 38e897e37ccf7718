#include "engine/platform/files/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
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

namespace {

/// One atomic write at a time in this process: a file's reusable temporary is shared by all its writes.
std::mutex gWriteMutex;

/// The name of a file's reusable temporary: the temporary pattern with a fixed suffix, so a copy left by an earlier
/// run goes with the other leftovers.
constexpr std::string_view kReusedSuffix = "reused";
static_assert(kReusedSuffix.size() == kTemporarySuffix);

/// The rename is durable only once the folder entry itself reaches the disk.
void FlushFolder(const std::filesystem::path &folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool WriteAllAt(int fd, const std::uint8_t *data, size_t size) {
    off_t at = 0;
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

/// Writes the bytes into the open temporary (whose permissions are `mode` and which holds `sizeBefore` bytes) from its
/// start, flushes and closes it and puts it in the file's place: swapped with the file when the temporary is the
/// reused one (a file system that cannot swap renames instead), else renamed over it. A failure removes the temporary
/// and leaves the file as it was.
Status PutInPlace(const std::filesystem::path &file, const std::filesystem::path &folder, const std::string &temp,
                  int fd, mode_t mode, off_t sizeBefore, std::span<const std::uint8_t> bytes, bool reused) {
    auto fail = [&](std::string_view what) {
        int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return Status::Fail(SystemError(what, file, error));
    };
    if ((mode & 07777) != 0644 && ::fchmod(fd, 0644) != 0)
        return fail("Cannot set permissions for");
    // Writing from the start already makes a shorter temporary as long as the bytes; only a longer one is cut.
    const off_t size = static_cast<off_t>(bytes.size());
    if (!WriteAllAt(fd, bytes.data(), bytes.size()) || (sizeBefore > size && ::ftruncate(fd, size) != 0))
        return fail("Cannot write");
    // The data and the size it needs to be read back; the file's times are not worth a second journal write.
    if (::fdatasync(fd) != 0)
        return fail("Cannot flush");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return fail("Cannot close");
    if (!(reused && ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) &&
        ::rename(temp.c_str(), file.c_str()) != 0)
        return fail("Cannot replace");
    FlushFolder(folder);
    return Status::Ok();
}

/// A new temporary file, renamed over the file.
Status WriteThroughNewTemporary(const std::filesystem::path &file, const std::filesystem::path &folder,
                                std::span<const std::uint8_t> bytes) {
    std::string temp = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Status::Fail(SystemError("Cannot create a temporary file in", folder, errno));
    return PutInPlace(file, folder, temp, fd, 0600, 0, bytes, false); // mkstemp makes it empty, for its owner only
}

} // namespace

Status FileIO::WriteAtomic(const std::filesystem::path &file, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::lock_guard lock(gWriteMutex);
    // Only a plain file trades places with its temporary; anything else (missing, a folder, a link) is replaced
    // by a rename, or refused as before.
    struct stat target {};
    if (::lstat(file.c_str(), &target) != 0 || !S_ISREG(target.st_mode))
        return WriteThroughNewTemporary(file, folder, bytes);
    // The last write's temporary holds the content before it: written over in place and swapped with the file, a
    // save neither creates a file on the disk nor frees one, which is most of what a save costs the system.
    const std::string reused =
        (folder / ("." + file.filename().string() + std::string(kTemporaryMark) + std::string(kReusedSuffix))).string();
    int fd = ::open(reused.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (errno == ELOOP) // a link in the temporary's place is not followed, and goes
            ::unlink(reused.c_str());
        return WriteThroughNewTemporary(file, folder, bytes);
    }
    struct stat temp {};
    if (::fstat(fd, &temp) != 0 || !S_ISREG(temp.st_mode) || temp.st_nlink != 1) {
        ::close(fd);
        ::unlink(reused.c_str());
        return WriteThroughNewTemporary(file, folder, bytes);
    }
    return PutInPlace(file, folder, reused, fd, temp.st_mode, temp.st_size, bytes, true);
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
