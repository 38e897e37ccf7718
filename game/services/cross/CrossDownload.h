// One resumable archive download, and one archive unpack, each on a worker thread of its own. Both report back
// on the main thread, through the main-thread queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/media/ZipExtractor.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/platform/threads/WorkerThread.h"

namespace game {

/// Downloads a URL into a file, continuing a partial file from its length. Complete only when the server named the
/// length and the file holds exactly that many bytes: a missing length, a cut stream or an ignored range that
/// could not be restarted whole never count.
class CrossDownload {
  public:
    /// Called on the main thread when the worker ends: true when the file is complete.
    using Callback = std::function<void(bool complete)>;
    /// Stall limit of the transfers, in milliseconds.
    static constexpr int TIMEOUT = 100000;
    /// Largest archive accepted, in bytes.
    static constexpr std::int64_t kMaxArchiveBytes = std::int64_t{64} << 20;

    /// Starts at once. Without `resume` the file is started empty.
    CrossDownload(std::string url, std::filesystem::path file, bool resume, Callback callback,
                  engine::MainThreadQueue &queue = engine::MainThreadQueue::Main());
    /// Stops the transfer and joins the worker; a result not yet delivered is dropped.
    ~CrossDownload();
    CrossDownload(const CrossDownload &) = delete;
    CrossDownload &operator=(const CrossDownload &) = delete;

    /// Share of the file present, 0 to 1 (1 only when complete).
    std::atomic<float> progress{0.f};
    /// Never set: completion is reported through the callback.
    bool isDone = false;
    /// Setting it aborts the transfer soon after.
    std::atomic<bool> isStop{false};

    /// True once the worker has returned.
    bool Finished() const { return worker_.IsFinished(); }

  private:
    bool Run(const std::string &url, const std::filesystem::path &file, bool resume);

    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    engine::WorkerThread worker_;
};

/// The identical twin nothing uses.
using Download = CrossDownload;

/// Unpacks an archive into a folder that appears whole or not at all.
class ZipManager {
  public:
    /// Called on the main thread when the worker ends: true when the folder is complete.
    using Callback = std::function<void(bool unpacked)>;
    /// Bounds well below the extractor's defaults: a promotion archive holds one short video or a few frames.
    static engine::ZipLimits Limits();

    /// Starts at once.
    ZipManager(std::filesystem::path archive, std::filesystem::path folder, Callback callback,
               engine::MainThreadQueue &queue = engine::MainThreadQueue::Main());
    ~ZipManager();
    ZipManager(const ZipManager &) = delete;
    ZipManager &operator=(const ZipManager &) = delete;

    /// Archive path and target folder.
    const std::filesystem::path Name;
    const std::filesystem::path Path;

    bool Finished() const { return worker_.IsFinished(); }

  private:
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    engine::WorkerThread worker_;
};

} // namespace game
