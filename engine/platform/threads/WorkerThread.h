// A named background thread that can be asked to stop and is joined when destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace engine {

/// Runs one job on its own std::jthread; exceptions are logged with the thread's name; joins on destruction.
class WorkerThread {
  public:
    /// The job; it should return soon after its stop token is signalled.
    using Job = std::function<void(std::stop_token)>;

    /// An idle worker (Start gives it a job).
    WorkerThread() = default;
    /// Starts the job at once.
    WorkerThread(std::string name, Job job);
    /// Asks the job to stop and waits for it.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    /// Starts a job; a job still running is asked to stop and joined first (not callable from the job itself).
    void Start(std::string name, Job job);
    /// Signals the stop token; does not wait.
    void RequestStop();
    /// Waits until the job has ended.
    void Join();
    /// True once the job has returned or thrown.
    bool IsFinished() const { return finished_; }
    /// True while a job is started and not yet finished.
    bool IsRunning() const { return thread_.joinable() && !finished_; }
    /// The name given at start.
    const std::string &Name() const { return name_; }

  private:
    std::string name_;
    std::atomic<bool> finished_{false};
    std::jthread thread_;
};

} // namespace engine
