/*
 * Runs a job on its own thread, logs what it throws and marks it finished either way. Start and
 * the destructor request a stop before they join, so they wait as long as the job takes to react.
 */
#include "engine/platform/threads/WorkerThread.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Debug.h"

namespace engine {

WorkerThread::WorkerThread(std::string name, Job job) { Start(std::move(name), std::move(job)); }

WorkerThread::~WorkerThread() {
    RequestStop();
    Join();
}

void WorkerThread::Start(std::string name, Job job) {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())
        throw std::logic_error("WorkerThread::Start called from its own job");
    RequestStop();
    Join();
    // Set only after the join, because the old job's thread may still read `name_` and write
    // `finished_`.
    name_ = std::move(name);
    finished_ = false;
    thread_ = std::jthread([this, job = std::move(job)](std::stop_token stop) {
        try {
            job(stop);
        } catch (const std::exception &e) {
            Debug::LogErrorf("Worker thread {} failed: {}", name_, e.what());
        } catch (...) {
            Debug::LogErrorf("Worker thread {} failed", name_);
        }
        finished_ = true;
    });
}

void WorkerThread::RequestStop() {
    if (thread_.joinable())
        thread_.request_stop();
}

void WorkerThread::Join() {
    // A thread that joins itself would wait forever, so a call from the job does nothing.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

} // namespace engine
