// Hands work from any thread to the main thread, which runs it once a frame.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// Actions posted from any thread, run in posting order by Drain on the main thread.
class MainThreadQueue {
  public:
    /// The game's queue, drained by the frame loop once a frame.
    static MainThreadQueue &Main();

    /// Queues an action; safe from any thread.
    void Post(std::function<void()> action);
    /// Runs every action queued before the call (actions they post wait for the next Drain); returns how many ran.
    size_t Drain();
    /// Number of actions waiting.
    size_t Pending() const;
    /// Drops every waiting action.
    void Clear();
    /// Marks the calling thread as the main thread (the first Drain does it too).
    void BindToCurrentThread();
    /// True on the thread that drains this queue.
    bool IsMainThread() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::thread::id mainThread_;
};

} // namespace engine
