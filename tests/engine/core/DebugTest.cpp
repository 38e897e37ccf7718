#include <gtest/gtest.h>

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
