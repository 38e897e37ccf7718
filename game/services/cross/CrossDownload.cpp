/*
 * Moves the blocking network and unzip work to worker threads and hands each result back as one
 * bool through the main-thread queue. A download creates the file if needed, asks the server for
 * the length, fetches the bytes it lacks and then measures the file. An unpack is a single
 * extractor call under fixed limits. Both classes share an alive flag with their queued result and
 * join the worker in the destructor, so the worker may use the object's members until it ends.
 */
#include "game/services/cross/CrossDownload.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/net/HttpClient.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// Any error, such as a file that does not exist, counts as length 0, which makes the download
// begin at the first byte.
std::int64_t FileLength(const fs::path &file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// Posts the outcome to the main thread unless the owner has gone (or goes before the queue runs it).
void Report(engine::MainThreadQueue &queue, const std::shared_ptr<std::atomic<bool>> &alive,
            std::function<void(bool)> callback, bool ok) {
    // The flag is tested when the queue runs the task, not when it is posted. The task shares
    // ownership of the flag, so the test is valid even after the owner is destroyed.
    queue.Post([alive, callback = std::move(callback), ok] {
        if (alive->load() && callback)
            callback(ok);
    });
}

} // namespace

CrossDownload::CrossDownload(std::string url, fs::path file, bool resume, Callback callback,
                             engine::MainThreadQueue &queue) {
    // The worker ignores its stop token: the transfer is aborted through isStop, which Run gives
    // to the HTTP client.
    worker_.Start("CrossDownload", [this, url = std::move(url), file = std::move(file), resume,
                                    callback = std::move(callback), &queue, alive = alive_](std::stop_token) {
        const bool complete = Run(url, file, resume);
        Report(queue, alive, callback, complete);
    });
}

CrossDownload::~CrossDownload() {
    // The flag drops first, so a result already queued is discarded. isStop then cuts the transfer
    // short; otherwise the join could last as long as the download.
    alive_->store(false);
    isStop = true;
    worker_.RequestStop();
    worker_.Join();
}

bool CrossDownload::Run(const std::string &url, const fs::path &file, bool resume) {
    const auto timeout = std::chrono::milliseconds(TIMEOUT);
    // Opening with "wb" creates the file or empties it. An unwritable path is thus found before
    // any request is made.
    if (!resume || !fs::exists(file)) {
        std::FILE *created = std::fopen(file.c_str(), "wb");
        if (created == nullptr) {
            engine::Debug::LogErrorf("Cross download: cannot create {}", file.string());
            return false;
        }
        std::fclose(created);
    }
    engine::HttpClient client(&isStop);
    client.SetMaxResponseBytes(kMaxArchiveBytes);
    // The length is needed first, to tell a partial file from a whole one and to turn down an
    // oversized archive before any of its body arrives.
    const engine::HttpResult head = client.Head(url, timeout);
    if (!head.ok()) {
        engine::Debug::LogErrorf("Cross download of {} failed: {}", url, head.error);
        return false;
    }
    if (!head.contentLength) {
        engine::Debug::LogErrorf("Cross download of {}: the server gives no length, so it can never be complete", url);
        return false;
    }
    const std::int64_t total = *head.contentLength;
    if (total > kMaxArchiveBytes) {
        engine::Debug::LogErrorf("Cross download of {}: {} bytes, more than the limit of {}", url, total,
                                 kMaxArchiveBytes);
        return false;
    }
    std::int64_t length = FileLength(file);
    if (length > total) {
        // Longer than the resource: not a part of it; start over.
        engine::Debug::LogErrorf("Cross download: {} holds {} bytes of {}; starting it again", file.string(), length,
                                 total);
        std::error_code ec;
        fs::resize_file(file, 0, ec);
        length = 0;
    }
    // With 3,000 bytes on disk of 10,000, the request starts at offset 3,000. Equal lengths skip
    // it, so a whole file, or an empty resource, completes at once.
    if (length < total) {
        const engine::HttpResult got = client.Get(url, length, timeout, file);
        engine::Debug::Log(">>>>>>>>>");
        if (!got.ok()) {
            engine::Debug::LogErrorf("Cross download of {} stopped: {}", url, got.error);
        } else if (!got.rangeHonoured) {
            engine::Debug::LogErrorf("Cross download of {}: the server ignored the range; the file was restarted", url);
        }
        // Measured again even after a failed transfer, because the file on disk decides the
        // outcome and may have grown before the stream was cut.
        length = FileLength(file);
    }
    progress = total > 0 ? static_cast<float>(static_cast<double>(length) / static_cast<double>(total)) : 1.f;
    if (length != total) {
        engine::Debug::LogErrorf("Cross download of {}: {} of {} bytes; the next launch goes on", url, length, total);
        return false;
    }
    progress = 1.f;
    return true;
}

engine::ZipLimits ZipManager::Limits() {
    engine::ZipLimits limits;
    // The operand is 64 bits wide before the shift. The bounds come to 50,331,648 bytes for one
    // entry and 100,663,296 for the whole archive.
    limits.maxEntryBytes = std::uint64_t{48} << 20;
    limits.maxTotalBytes = std::uint64_t{96} << 20;
    limits.maxEntries = 512;
    return limits;
}

// Both paths are set before the worker starts, since it reads them through this object. Here the
// stop token is used: it goes to the extractor.
ZipManager::ZipManager(fs::path archive, fs::path folder, Callback callback, engine::MainThreadQueue &queue)
    : Name(std::move(archive)), Path(std::move(folder)) {
    worker_.Start("ZipManager", [this, callback = std::move(callback), &queue, alive = alive_](std::stop_token stop) {
        engine::Status ok = engine::ZipExtractor::Extract(Name, Path, Limits(), stop);
        if (ok)
            engine::Debug::LogError("解压成功");
        else
            engine::Debug::LogError(ok.Error());
        Report(queue, alive, callback, static_cast<bool>(ok));
    });
}

ZipManager::~ZipManager() {
    alive_->store(false);
    worker_.RequestStop();
    worker_.Join();
}

} // namespace game
