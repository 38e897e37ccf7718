// The engine log: levels, a run-time on/off switch, a log file and a capture for tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One line written to the log.
struct LogEntry {
    LogLevel level;
    std::string text;
};

/// Writes log lines to stderr, the log file and any attached sinks; safe from any thread.
class Debug {
  public:
    /// Writes an information line.
    static void Log(std::string_view text);
    /// Writes a warning line.
    static void LogWarning(std::string_view text);
    /// Writes an error line.
    static void LogError(std::string_view text);
    /// Writes a line of any level.
    static void Write(LogLevel level, std::string_view text);

    /// Formatting helpers (fmt syntax).
    template <class... A> static void Logf(fmt::format_string<A...> f, A &&...a) {
        Log(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void LogWarningf(fmt::format_string<A...> f, A &&...a) {
        LogWarning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void LogErrorf(fmt::format_string<A...> f, A &&...a) {
        LogError(fmt::format(f, std::forward<A>(a)...));
    }

    /// The run-time switch: while off, lines are dropped everywhere (captures included).
    static void SetEnabled(bool on);
    static bool IsEnabled();

    /// Lowest level echoed to stderr (captures and the file get every level).
    static void SetConsoleLevel(LogLevel level);

    /// Appends every line to this file from now on (empty path closes it).
    static void SetLogFile(const std::filesystem::path &file);

    /// A sink receives every line that passes the switch; returns an id for RemoveSink.
    static int AddSink(std::function<void(const LogEntry &)> sink);
    static void RemoveSink(int id);
};

/// Collects log lines while alive, so a test can assert the exact texts.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// Every captured line, in order.
    std::vector<LogEntry> Entries() const;
    /// Captured texts of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// Captured texts of every level, in order.
    std::vector<std::string> AllTexts() const;
    /// True when some captured line equals this text exactly.
    bool Contains(std::string_view text) const;
    /// True when some captured line contains this text.
    bool ContainsPart(std::string_view part) const;
    /// Number of captured lines of a level.
    size_t Count(LogLevel level) const;
    void Clear();

  private:
    /// Shared with the sink, so a line written by another thread while the capture goes away lands safely.
    struct Store {
        std::mutex mutex;
        std::vector<LogEntry> entries;
    };
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
    int id_ = 0;
};

} // namespace engine
