/*
 * Checks how work moves between threads: a queue takes callables from other threads and runs them
 * where Drain() is called, and a worker runs one job at a time with a stop token. An exception
 * thrown by an action or a job ends up in the log instead of ending the program. Results are read
 * only after a drain or a join, which is what makes the plain variables here usable without locks.
 */
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/platform/threads/WorkerThread.h"

namespace engine {
namespace {

TEST(MainThreadQueue, RunsActionsFromWorkersOnTheDrainingThreadInOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 4, kEach = 200;
    // One list per posting thread, because order is fixed only within a thread and not between
    // them. The lists are filled by the drained actions, so they need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    const auto mainId = std::this_thread::get_id();
    {
        // The jthreads join at the end of this block, so all 4 * 200 = 800 posts are done before
        // Pending() is read.
        std::vector<std::jthread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i)
                    queue.Post([&, t, i] {
                        if (std::this_thread::get_id() != mainId)
                            ++offMain;
                        seen[static_cast<size_t>(t)].push_back(i);
                    });
            });
    }
    EXPECT_EQ(queue.Pending(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(queue.Drain(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(offMain, 0);
    EXPECT_TRUE(queue.IsMainThread());
    for (const auto &list : seen) {
        ASSERT_EQ(list.size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(list[static_cast<size_t>(i)], i);
    }
}

TEST(MainThreadQueue, ActionsPostedWhileDrainingWaitForTheNextFrame) {
    MainThreadQueue queue;
    int runs = 0;
    queue.Post([&] {
        ++runs;
        queue.Post([&] { ++runs; });
    });
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(queue.Drain(), 0u);
}

TEST(MainThreadQueue, AFailingActionIsLoggedAndTheRestStillRun) {
    MainThreadQueue queue;
    int runs = 0;
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ++runs; });
    LogCapture log;
    queue.Drain();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains("Main-thread action failed: boom"));
}

TEST(WorkerThread, StopsOnRequestAndJoinsOnDestruction) {
    std::atomic<bool> started{false}, sawStop{false};
    {
        WorkerThread worker("spin", [&](std::stop_token stop) {
            started = true;
            while (!stop.stop_requested())
                std::this_thread::yield();
            sawStop = true;
        });
        // The job cannot end before a stop is requested, so once it has started IsRunning() has a
        // definite answer.
        while (!started)
            std::this_thread::yield();
        EXPECT_TRUE(worker.IsRunning());
    }
    // The destructor has requested the stop and joined, so the flag is already set when it is read
    // here.
    EXPECT_TRUE(sawStop);
}

TEST(WorkerThread, ExceptionsAreLoggedWithTheThreadName) {
    LogCapture log;
    WorkerThread worker("unpack Video", [](std::stop_token) { throw std::runtime_error("disk full"); });
    // The message comes from the failing job, so the log is read only after the join.
    worker.Join();
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(log.Contains("Worker thread unpack Video failed: disk full"));
}

TEST(WorkerThread, CanBeReusedForTheNextJob) {
    std::atomic<int> total{0};
    WorkerThread worker;
    // Start() is called while the previous job may still be running; 1 + 2 + 3 = 6 shows that none
    // is lost. The job copies i because the loop moves on meanwhile.
    for (int i = 1; i <= 3; ++i)
        worker.Start("job", [&, i](std::stop_token) { total += i; });
    worker.Join();
    EXPECT_EQ(total, 6);
}

} // namespace
} // namespace engine
