// A cross-promotion server on 127.0.0.1 inside the test binary: the game list, the click report and the archives,
// with the ways a real server or network lets a download down.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <zip.h>

namespace crosstest {

/// One entry of an archive made by MakeZip.
struct ZipEntry {
    std::string name;
    std::string data;
    /// File type and permissions (0: libzip's default).
    std::uint32_t unixMode = 0;
};

/// The bytes of a real zip archive (libzip) holding these entries.
inline std::string MakeZip(const std::vector<ZipEntry> &entries) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wildshot-crosszip-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    // A file left under this name is emptied rather than extended.
    zip_t *zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    for (const ZipEntry &e : entries) {
        // The final 0 leaves the buffer with the caller, and libzip does not copy it. The entries
        // must therefore live until zip_close has read them.
        zip_source_t *src = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
        // With the overwrite flag a repeated name replaces the earlier entry, so an archive made
        // here holds each name once.
        zip_int64_t index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // Unix keeps the mode in the upper 16 bits of the attributes. A symbolic link, mode
        // 0120777 (0xA1FF), becomes 0xA1FF0000.
        if (index >= 0 && e.unixMode)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             e.unixMode << 16);
    }
    // The archive is written only here, so reading the file has to come after. Without entries
    // libzip leaves no file, and the result is empty.
    zip_close(zip);
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

/// How an archive is served.
enum class Serve {
    Whole,    ///< With its length, ranges honoured (206).
    NoRange,  ///< With its length, every request answered whole with 200.
    NoLength, ///< Without a length (the body ends when the connection closes).
    Cut,      ///< Announces the whole length, sends `cutAfter` bytes and drops the connection.
    Slow,     ///< With its length, in small pieces with pauses between them.
};

/// One request the server saw.
struct Seen {
    // The path alone; the parameters are kept in the query map.
    std::string path;
    std::map<std::string, std::string> query;
    std::string method;
    // The Range header as sent, empty when the request had none.
    std::string range;
    int status = 0;
};

/// Serves for as long as it lives on a free loopback port.
class CrossServer {
  public:
    CrossServer() {
        // One request per connection: the server closes it after each answer, which is also what
        // ends a body sent without a length.
        server_.set_keep_alive_max_count(1);
        server_.Get("/adjust/cache_cross_video", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex_);
            // Walks through the answers and stays on the last. With two answers, calls 0, 1, 2, 3
            // get answers 0, 1, 1, 1. The list needs at least one answer.
            size_t i = std::min(listCalls_, listAnswers_.size() - 1);
            ++listCalls_;
            res.status = listAnswers_[i].first;
            res.set_content(listAnswers_[i].second, "application/json");
            Record(req, res.status);
        });
        server_.Get("/adjust/onelink_click", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex_);
            size_t i = std::min(clickCalls_, clickStatuses_.size() - 1);
            ++clickCalls_;
            res.status = clickStatuses_[i];
            res.set_content("ok", "text/plain");
            Record(req, res.status);
        });
        // The captured name is everything after /files/, further slashes included, and must match
        // the name given to SetFile.
        server_.Get(R"(/files/(.+))", [this](const httplib::Request &req, httplib::Response &res) {
            std::string bytes;
            Serve mode;
            size_t cutAfter;
            {
                std::lock_guard lock(mutex_);
                auto it = files_.find(req.matches[1]);
                if (it == files_.end()) {
                    res.status = 404;
                    Record(req, 404);
                    return;
                }
                // Copied so that the lock is free while the body goes out. A test can then change
                // the file or read the log during a slow download.
                bytes = it->second.bytes;
                mode = it->second.mode;
                cutAfter = it->second.cutAfter;
            }
            // A range request to a NoRange file is logged as 200, like its answer.
            const bool ranged = !req.ranges.empty() && mode != Serve::NoRange;
            {
                // The mutex is not recursive and Record needs it held, so the lock is taken anew
                // after the block above released it.
                std::lock_guard lock(mutex_);
                Record(req, ranged ? 206 : 200);
            }
            switch (mode) {
            case Serve::Whole:
                res.set_content(bytes, "application/zip");
                return;
            case Serve::NoRange:
                // httplib cuts the body to the ranges it parsed from the request. With these
                // cleared it sends the whole body, starting at offset 0.
                const_cast<httplib::Request &>(req).ranges.clear();
                // httplib calls the provider after this handler has returned, so the lambda owns a
                // copy of the bytes.
                res.set_content_provider(bytes.size(), "application/zip",
                                         [bytes](size_t offset, size_t, httplib::DataSink &sink) {
                                             sink.write(bytes.data() + offset, bytes.size() - offset);
                                             return true;
                                         });
                return;
            case Serve::NoLength:
                res.set_content_provider("application/zip", [bytes](size_t, httplib::DataSink &sink) {
                    sink.write(bytes.data(), bytes.size());
                    // No length is announced, so the provider itself has to say that the body is
                    // complete.
                    sink.done();
                    return true;
                });
                return;
            case Serve::Cut:
                const_cast<httplib::Request &>(req).ranges.clear();
                // Of 1000 bytes with cutAfter 300, the first call at offset 0 sends 300, and the
                // second at offset 300 returns false, which makes httplib drop the connection.
                // With cutAfter 0 only the headers go out. cutAfter must not exceed the file's
                // size.
                res.set_content_provider(bytes.size(), "application/zip",
                                         [bytes, cutAfter](size_t offset, size_t, httplib::DataSink &sink) {
                                             if (offset >= cutAfter)
                                                 return false;
                                             sink.write(bytes.data(), cutAfter);
                                             return true;
                                         });
                return;
            case Serve::Slow:
                res.set_content_provider(bytes.size(), "application/zip",
                                         [bytes](size_t offset, size_t length, httplib::DataSink &sink) {
                                             // At most 97 bytes per call, each after a pause of at
                                             // least 2 ms, so 9700 bytes take 200 ms or more. The
                                             // ranges stay in place here, and offset and length
                                             // follow them.
                                             std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                             sink.write(bytes.data() + offset, std::min<size_t>(length, 97));
                                             return true;
                                         });
                return;
            }
        });
        // Binding happens before the thread starts, so the port the system chose is known when the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Returns once the server accepts requests, or after ten seconds at the latest. httplib's
        // stop works on a running server, so the destructor relies on this wait too.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CrossServer() {
        // Stopping makes the listening call return, so the join can finish. It has to finish
        // before the members the handlers use are destroyed.
        server_.stop();
        thread_.join();
    }
    // The handlers and the thread hold this object's address, so it can be neither copied nor
    // moved.
    CrossServer(const CrossServer &) = delete;
    CrossServer &operator=(const CrossServer &) = delete;

    int Port() const { return port_; }
    // The name goes into the address as it is, without escaping.
    std::string FileUrl(const std::string &name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/files/" + name;
    }

    /// The list answers, in turn; the last repeats.
    void SetListAnswers(std::vector<std::pair<int, std::string>> answers) {
        std::lock_guard lock(mutex_);
        listAnswers_ = std::move(answers);
        // Counting starts over, so the next request gets the first of the new answers.
        listCalls_ = 0;
    }
    /// The click report's statuses, in turn; the last repeats.
    void SetClickStatuses(std::vector<int> statuses) {
        std::lock_guard lock(mutex_);
        clickStatuses_ = std::move(statuses);
        clickCalls_ = 0;
    }
    void SetFile(const std::string &name, std::string bytes, Serve mode = Serve::Whole, size_t cutAfter = 0) {
        std::lock_guard lock(mutex_);
        // Replaces the whole entry, so mode and cutAfter fall back to their defaults unless given.
        files_[name] = {std::move(bytes), mode, cutAfter};
    }
    void SetMode(const std::string &name, Serve mode) {
        std::lock_guard lock(mutex_);
        // Keeps the bytes and cutAfter. A name not set before gets an empty entry, so SetFile
        // comes first.
        files_[name].mode = mode;
    }
    std::vector<Seen> Requests() const {
        // Hands out a copy, since server threads may add requests while the test reads.
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void ClearRequests() {
        std::lock_guard lock(mutex_);
        // Only the log is emptied; the files and the place in the answer lists stay.
        seen_.clear();
    }
    /// The requests for one path (HEAD and GET).
    std::vector<Seen> RequestsFor(const std::string &path) const {
        std::vector<Seen> out;
        // Requests takes the lock itself, so it must not be held here.
        for (const Seen &s : Requests())
            if (s.path == path)
                out.push_back(s);
        return out;
    }

  private:
    struct File {
        std::string bytes;
        Serve mode = Serve::Whole;
        size_t cutAfter = 0;
    };

    // The caller must hold mutex_, because this appends to the shared log without locking.
    void Record(const httplib::Request &req, int status) {
        Seen s;
        s.path = req.path;
        s.method = req.method;
        // A parameter given more than once keeps its last value.
        for (const auto &[k, v] : req.params)
            s.query[k] = v;
        s.range = req.get_header_value("Range");
        s.status = status;
        seen_.push_back(std::move(s));
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards all the fields below, which the test thread and the server's threads share. It is
    // mutable so that const readers can lock it.
    mutable std::mutex mutex_;
    // Until a test sets answers the list request fails with 500, while the click report succeeds.
    std::vector<std::pair<int, std::string>> listAnswers_{{500, "down"}};
    size_t listCalls_ = 0;
    std::vector<int> clickStatuses_{200};
    size_t clickCalls_ = 0;
    std::map<std::string, File> files_;
    std::vector<Seen> seen_;
};

} // namespace crosstest
