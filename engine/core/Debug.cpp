/*
 * Sends each log line to stderr, an optional file and the registered sinks, all through one shared
 * state. Write does the work: it checks the switch, writes console and file under the lock, then
 * calls copies of the sinks after releasing it. LogCapture is built on this as a sink that appends
 * to a store of its own with a separate mutex, which its query methods lock while they read.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<bool> enabled{true};
    LogLevel consoleLevel = LogLevel::Info;
    std::ofstream file;
    std::map<int, std::function<void(const LogEntry &)>> sinks;
    int nextId = 1;
};

LogState &State() {
    static LogState state;
    return state;
}

const char *Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    default:
        return "";
    }
}

} // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    LogState &s = State();
    // Atomic, so a dropped line costs neither the lock nor a copy of the text.
    if (!s.enabled.load())
        return;
    LogEntry entry{level, std::string(text)};
    std::vector<std::function<void(const LogEntry &)>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Levels compare in declaration order: with Warning set, Info is skipped while Warning and
        // Error are printed.
        if (level >= s.consoleLevel) {
            // The explicit length is needed because a string_view need not end in a null
            // character.
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        }
        if (s.file.is_open()) {
            s.file << Prefix(level) << text << '\n';
            // Flushed per line so that the latest lines have left the process's buffer if it dies
            // right after.
            s.file.flush();
        }
        // The copies keep each function alive even if its sink is removed meanwhile; such a sink
        // can still get this one line after RemoveSink has returned.
        for (auto &[id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so they may log themselves.
    for (auto &sink : sinks)
        sink(entry);
}

void Debug::SetEnabled(bool on) { State().enabled = on; }
bool Debug::IsEnabled() { return State().enabled; }

void Debug::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Debug::SetLogFile(const std::filesystem::path &file) {
    LogState &s = State();
    std::lock_guard lock(s.mutex);
    // Closed first, since opening a stream that is already open fails.
    if (s.file.is_open())
        s.file.close();
    if (!file.empty())
        s.file.open(file, std::ios::app);
}

int Debug::AddSink(std::function<void(const LogEntry &)> sink) {
    LogState &s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, and the map is ordered by id, so sinks are called in the order they were
    // added.
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Debug::RemoveSink(int id) {
    LogState &s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture() {
    // The lambda holds the store by shared pointer instead of this, so a late call after the
    // destructor still has a valid target.
    id_ = Debug::AddSink([store = store_](const LogEntry &e) {
        std::lock_guard lock(store->mutex);
        store->entries.push_back(e);
    });
}

LogCapture::~LogCapture() { Debug::RemoveSink(id_); }

std::vector<LogEntry> LogCapture::Entries() const {
    // The result is a copy, so the caller can walk it while other threads go on logging.
    std::lock_guard lock(store_->mutex);
    return store_->entries;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(store_->mutex);
    std::vector<std::string> out;
    for (auto &e : store_->entries)
        if (e.level == level)
            out.push_back(e.text);
    return out;
}

std::vector<std::string> LogCapture::AllTexts() const {
    std::lock_guard lock(store_->mutex);
    std::vector<std::string> out;
    for (auto &e : store_->entries)
        out.push_back(e.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(store_->mutex);
    for (auto &e : store_->entries)
        if (e.text == text)
            return true;
    return false;
}

bool LogCapture::ContainsPart(std::string_view part) const {
    std::lock_guard lock(store_->mutex);
    for (auto &e : store_->entries)
        if (e.text.find(part) != std::string::npos)
            return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(store_->mutex);
    size_t n = 0;
    for (auto &e : store_->entries)
        if (e.level == level)
            ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(store_->mutex);
    store_->entries.clear();
}

} // namespace engine
