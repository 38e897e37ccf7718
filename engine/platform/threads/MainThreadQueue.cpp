/*
 * Keeps posted callbacks in a list until the main thread takes the whole list and runs it in
 * posting order. One mutex guards both the list and the stored thread id. It is released before
 * the callbacks run, so a callback may call Post or Clear without deadlock.
 */
#include "engine/platform/threads/MainThreadQueue.h"

#include <exception>

#include "engine/core/Debug.h"

namespace engine {

MainThreadQueue &MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(std::function<void()> action) {
    if (!action)
        return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        if (mainThread_ == std::thread::id())
            mainThread_ = std::this_thread::get_id();
        // Clear cannot reach actions once they are in `batch`.
        batch.swap(pending_);
    }
    for (auto &action : batch) {
        // One failing action must not cost the others their turn.
        try {
            action();
        } catch (const std::exception &e) {
            Debug::LogErrorf("Main-thread action failed: {}", e.what());
        } catch (...) {
            Debug::LogError("Main-thread action failed");
        }
    }
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

void MainThreadQueue::BindToCurrentThread() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool MainThreadQueue::IsMainThread() const {
    std::lock_guard lock(mutex_);
    // Until a thread is bound, the stored id matches no running thread and the answer is false
    // everywhere.
    return mainThread_ == std::this_thread::get_id();
}

} // namespace engine
