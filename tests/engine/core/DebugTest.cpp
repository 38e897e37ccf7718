/*
 * Checks that a LogCapture records the lines logged through Debug, that switching Debug off drops
 * them, and that captures can come and go while another thread logs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Debug.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;

TEST(Debug, CaptureSeesExactTextsByLevel) {
    LogCapture capture;
    Debug::Log("plain");
    Debug::LogWarningf("warn {}", 2);
    Debug::LogError("的实例在当前场景不唯一");
    EXPECT_EQ(capture.AllTexts(), (std::vector<std::string>{"plain", "warn 2", "的实例在当前场景不唯一"}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("warn 2"));
    // Contains compares whole lines, so a mere beginning does not match; ContainsPart looks inside
    // them.
    EXPECT_FALSE(capture.Contains("warn"));
    EXPECT_TRUE(capture.ContainsPart("warn"));
}

TEST(Debug, SwitchedOffDropsLines) {
    LogCapture capture;
    Debug::SetEnabled(false);
    Debug::LogError("dropped");
    Debug::SetEnabled(true);
    Debug::Log("kept");
    EXPECT_EQ(capture.AllTexts(), std::vector<std::string>{"kept"});
}

TEST(Debug, CapturesComeAndGoWhileAnotherThreadLogs) {
    Debug::SetConsoleLevel(LogLevel::Error); // keep the worker's lines off the test output
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop)
            Debug::Log("from the worker");
    });
    size_t seen = 0;
    for (int i = 0; i < 300; ++i) {
        LogCapture capture;
        Debug::Log("from the main thread");
        // Asks for more than zero, not exactly one, because the worker's lines can land in the
        // same capture.
        seen += capture.Count(LogLevel::Info) > 0 ? 1 : 0;
    }
    stop = true;
    // Joined before the console level is restored, so that none of the worker's lines gets
    // printed.
    worker.join();
    Debug::SetConsoleLevel(LogLevel::Info);
    EXPECT_EQ(seen, 300u);
}
