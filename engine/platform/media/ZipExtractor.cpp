/*
 * Unpacks a zip archive so that the target folder appears complete or not at all. Extract first
 * has Survey check the name, type and sizes of every entry, so a refused archive leaves no files
 * behind. WriteEntry then unpacks the entries in archive order into a hidden sibling folder and
 * counts the real bytes against the same limits, with one running total shared by all entries. A
 * final rename moves that folder to the target, and a failed write or rename removes it. Small
 * handle structs close the libzip objects and the output descriptor on early returns.
 */
#include "engine/platform/media/ZipExtractor.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <fmt/format.h>

#include "engine/platform/files/TextSplit.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixRegular = 0100000;
constexpr std::uint32_t kUnixDirectory = 0040000;
constexpr size_t kChunk = 64 * 1024;

// Discards rather than closes, since the archive is opened read-only. It must outlive each
// EntryFile opened from it.
struct ArchiveHandle {
    zip_t *zip = nullptr;
    ~ArchiveHandle() {
        if (zip)
            zip_discard(zip);
    }
};

struct EntryFile {
    zip_file_t *file = nullptr;
    ~EntryFile() {
        if (file)
            zip_fclose(file);
    }
};

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// What Survey learned about one entry; a file must unpack to exactly `size` bytes.
struct Entry {
    zip_uint64_t index;
    std::string name;
    fs::path relative;
    bool directory;
    zip_uint64_t size;
};

std::string ZipError(zip_t *zip) { return zip_error_strerror(zip_get_error(zip)); }

std::string EntryError(zip_file_t *file) { return zip_error_strerror(zip_file_get_error(file)); }

// The entry's path below the target, with "." and empty components dropped.
fs::path RelativePath(std::string_view name) {
    fs::path out;
    // "a//./b.txt" becomes "a/b.txt", while "./" leaves an empty path, which Survey accepts for
    // folders only.
    for (std::string_view part : SplitText(name, "/"))
        if (!part.empty() && part != ".")
            out /= std::string(part);
    return out;
}

// Reads every entry's facts and refuses the archive before anything is written.
Result<std::vector<Entry>> Survey(zip_t *zip, const ZipLimits &limits) {
    using R = Result<std::vector<Entry>>;
    zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return R::Fail("cannot count the entries: " + ZipError(zip));
    if (static_cast<std::uint64_t>(count) > limits.maxEntries)
        return R::Fail(fmt::format("{} entries, more than the limit of {}", count, limits.maxEntries));
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, i, ZIP_FL_ENC_GUESS, &st) != 0)
            return R::Fail(fmt::format("entry {} is unreadable: {}", i, ZipError(zip)));
        if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return R::Fail(fmt::format("entry {} has no name or size", i));
        std::string name = st.name;
        if (Status ok = ZipExtractor::CheckEntryName(name); !ok)
            return R::Fail(fmt::format("entry \"{}\" refused: {}", name, ok.Error()));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return R::Fail(fmt::format("entry \"{}\" is encrypted", name));
        bool directory = name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // The upper 16 bits hold the Unix mode. A symbolic link's 0120777 masks to 0120000 and
            // is refused, since later entries could be written through it to a place outside the
            // target. A type of 0 means none was recorded, and the name alone decides.
            std::uint32_t type = (attributes >> 16) & kUnixTypeMask;
            if (type != 0 && type != kUnixRegular && type != kUnixDirectory)
                return R::Fail(fmt::format("entry \"{}\" refused: symbolic link or special file", name));
            if (type == kUnixDirectory)
                directory = true;
        }
        // Testing the single size before adding it keeps the sum from wrapping: with the default
        // limits `total` cannot pass 4 GiB + 1 GiB before the next test stops it.
        if (st.size > limits.maxEntryBytes)
            return R::Fail(fmt::format("entry \"{}\" is {} bytes, more than the limit of {}", name, st.size,
                                       limits.maxEntryBytes));
        total += st.size;
        if (total > limits.maxTotalBytes)
            return R::Fail(fmt::format("archive unpacks to more than the limit of {} bytes", limits.maxTotalBytes));
        fs::path relative = RelativePath(name);
        if (relative.empty() && !directory)
            return R::Fail(fmt::format("entry \"{}\" refused: no file name", name));
        entries.push_back({i, std::move(name), std::move(relative), directory, st.size});
    }
    return R::Ok(std::move(entries));
}

Status WriteEntry(zip_t *zip, const Entry &entry, const fs::path &folder, const ZipLimits &limits, std::uint64_t &total,
                  std::stop_token stop) {
    const fs::path path = folder / entry.relative;
    std::error_code ec;
    if (entry.directory) {
        fs::create_directories(path, ec);
        if (ec || !fs::is_directory(path, ec))
            return Status::Fail(fmt::format("cannot create folder \"{}\"", entry.name));
        return Status::Ok();
    }
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return Status::Fail(fmt::format("cannot create the folder of \"{}\": {}", entry.name, ec.message()));
    EntryFile in{zip_fopen_index(zip, entry.index, 0)};
    if (!in.file)
        return Status::Fail(fmt::format("cannot read entry \"{}\": {}", entry.name, ZipError(zip)));
    // O_EXCL: a second entry of the same name is an error, never a silent overwrite.
    Fd out{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (out.fd < 0)
        return Status::Fail(fmt::format("cannot create \"{}\": {}", entry.name, std::strerror(errno)));
    std::vector<char> buffer(kChunk);
    std::uint64_t written = 0;
    for (;;) {
        // The stop request is looked at once per chunk, so at most one more chunk of 64 KiB is
        // unpacked after it. Extract treats it like any other failure and removes the temporary
        // folder.
        if (stop.stop_requested())
            return Status::Fail("stopped");
        zip_int64_t n = zip_fread(in.file, buffer.data(), buffer.size());
        if (n < 0)
            return Status::Fail(fmt::format("entry \"{}\" is damaged: {}", entry.name, EntryError(in.file)));
        if (n == 0)
            break;
        // Both counts grow before the chunk is written, so a chunk that breaks a limit never
        // reaches the disk.
        written += static_cast<std::uint64_t>(n);
        total += static_cast<std::uint64_t>(n);
        // The sizes in the directory were checked already; these guard against data that lies about them.
        if (written > entry.size || written > limits.maxEntryBytes || total > limits.maxTotalBytes)
            return Status::Fail(fmt::format("entry \"{}\" holds more data than it declares", entry.name));
        const char *data = buffer.data();
        size_t left = static_cast<size_t>(n);
        // `write` may take only part of the data: if it accepts 40000 of 65536 bytes, the next
        // round starts at the remaining 25536. An interrupted call wrote nothing and is repeated
        // unchanged.
        while (left > 0) {
            ssize_t w = ::write(out.fd, data, left);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return Status::Fail(fmt::format("cannot write \"{}\": {}", entry.name, std::strerror(errno)));
            data += w;
            left -= static_cast<size_t>(w);
        }
    }
    if (written != entry.size)
        return Status::Fail(fmt::format("entry \"{}\" is damaged: {} of {} bytes", entry.name, written, entry.size));
    // Closing by hand gives access to the result of zip_fclose, which the destructor drops. The
    // handle is cleared first so that the destructor does not close it a second time.
    zip_file_t *file = in.file;
    in.file = nullptr;
    if (int closed = zip_fclose(file); closed != 0)
        return Status::Fail(fmt::format("entry \"{}\" is damaged: {}", entry.name, zip_strerror(zip)));
    return Status::Ok();
}

// Clears away folders that an interrupted run could not remove itself. For a target named "maps"
// the prefix is ".maps.partial-", the same one Extract gives to mkdtemp. An error ends the loop
// unreported, as leftovers do not block a new run: mkdtemp picks an unused name.
void RemoveStaleSiblings(const fs::path &target) {
    const std::string prefix = "." + target.filename().string() + ".partial-";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            fs::remove_all(it->path(), ec);
}

} // namespace

Status ZipExtractor::CheckEntryName(std::string_view name) {
    if (name.empty())
        return Status::Fail("empty name");
    if (name.front() == '/')
        return Status::Fail("absolute name");
    // Whole components are compared: "a/../b" is refused even though it would stay inside, while
    // "a..b" passes.
    for (std::string_view part : SplitText(name, "/"))
        if (part == "..")
            return Status::Fail("name climbs out with \"..\"");
    return Status::Ok();
}

Status ZipExtractor::Extract(const fs::path &archive, const fs::path &targetIn, const ZipLimits &limits,
                             std::stop_token stop) {
    // Made absolute so that a bare name such as "maps" still has a parent folder to hold the
    // temporary sibling.
    const fs::path target = fs::absolute(targetIn).lexically_normal();
    auto fail = [&](const std::string &why) {
        return Status::Fail(fmt::format("Cannot unpack {}: {}", archive.string(), why));
    };
    std::error_code ec;
    // symlink_status does not follow links, so even a link that points nowhere counts as existing.
    if (fs::exists(fs::symlink_status(target, ec)))
        return fail(target.string() + " already exists");
    int error = 0;
    ArchiveHandle zip{zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error)};
    if (!zip.zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return fail(why);
    }
    Result<std::vector<Entry>> entries = Survey(zip.zip, limits);
    if (!entries)
        return fail(entries.Error());

    const fs::path parent = target.parent_path();
    fs::create_directories(parent, ec);
    if (ec)
        return fail("cannot create " + parent.string() + ": " + ec.message());
    RemoveStaleSiblings(target);
    // The sibling shares the target's parent because `rename` cannot cross file systems. mkdtemp
    // replaces the X's in place, so `temp` then holds the real name.
    std::string temp = (parent / ("." + target.filename().string() + ".partial-XXXXXX")).string();
    if (!::mkdtemp(temp.data()))
        return fail("cannot create a folder in " + parent.string() + ": " + std::strerror(errno));
    std::uint64_t total = 0;
    for (const Entry &entry : entries.Value()) {
        if (Status ok = WriteEntry(zip.zip, entry, temp, limits, total, stop); !ok) {
            fs::remove_all(temp, ec);
            return fail(ok.Error());
        }
    }
    ::chmod(temp.c_str(), 0755); // mkdtemp makes it private
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Saved first, as remove_all may change errno.
        int why = errno;
        fs::remove_all(temp, ec);
        return fail("cannot move into place: " + std::string(std::strerror(why)));
    }
    return Status::Ok();
}

} // namespace engine
