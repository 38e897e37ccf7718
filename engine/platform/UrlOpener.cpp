/*
 * Checks URLs against a narrow https form and hands the accepted ones to SDL to open. Validate
 * cuts the URL into scheme, authority and rest, and passes host, port and rest to a helper each;
 * the first failure is the answer. Open runs that check first, records the URL under a mutex, and
 * goes on to SDL only in live mode. A caller can therefore read back what would have been opened
 * without a browser starting.
 */
#include "engine/platform/UrlOpener.h"

#include <atomic>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/platform/files/TextSplit.h"

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 8192;
constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;

// Atomic because Open and IsLive read it without taking `g_mutex`, which guards the list below.
std::atomic<bool> g_live{false};
std::mutex g_mutex;
// Grows with each accepted URL until ClearOpenedUrls empties it.
std::vector<std::string> g_opened;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Characters that may stand unencoded in a path, query or fragment.
bool IsUriChar(char c) {
    static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?";
    return IsAlpha(c) || IsDigit(c) || kAllowed.find(c) != std::string_view::npos;
}

Status ValidateHost(std::string_view host) {
    if (host.empty())
        return Status::Fail("no host");
    // One closing dot marks a fully qualified name and is allowed: "example.com." is checked as
    // "example.com", while "." alone becomes empty and fails below.
    if (host.back() == '.')
        host.remove_suffix(1);
    if (host.empty() || host.size() > kMaxHostLength)
        return Status::Fail("host length");
    for (std::string_view label : SplitText(host, ".")) {
        // Two dots in a row leave an empty label between them, so "a..b" is refused.
        if (label.empty() || label.size() > kMaxLabelLength)
            return Status::Fail("empty or long host label");
        if (label.front() == '-' || label.back() == '-')
            return Status::Fail("host label starts or ends with '-'");
        for (char c : label)
            if (!IsAlpha(c) && !IsDigit(c) && c != '-')
                return Status::Fail("host is not a DNS name");
    }
    return Status::Ok();
}

Status ValidatePort(std::string_view port) {
    if (port.empty() || port.size() > 5)
        return Status::Fail("bad port");
    unsigned value = 0;
    for (char c : port) {
        if (!IsDigit(c))
            return Status::Fail("bad port");
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535)
        return Status::Fail("bad port");
    return Status::Ok();
}

// Takes the part from the first '/', '?' or '#' on. Spaces, quotes, backslashes, control
// characters and bytes above ASCII must come as percent escapes.
Status ValidateRest(std::string_view rest) {
    bool fragment = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // The bounds test comes first so that a cut-off escape such as "%4" at the end is
            // refused without reading past the text.
            if (i + 2 >= rest.size() || !IsHex(rest[i + 1]) || !IsHex(rest[i + 2]))
                return Status::Fail("bad percent escape");
            // Steps over the two hex digits; the loop's own increment passes the '%'.
            i += 2;
        } else if (c == '#') {
            if (fragment)
                return Status::Fail("second '#'");
            fragment = true;
        } else if (!IsUriChar(c)) {
            return Status::Fail("character that must be percent-encoded");
        }
    }
    return Status::Ok();
}

} // namespace

Status UrlOpener::Validate(std::string_view url) {
    static constexpr std::string_view kScheme = "https://";
    if (url.size() > kMaxUrlLength)
        return Status::Fail("URL too long");
    if (url.size() < kScheme.size())
        return Status::Fail("not an https URL");
    for (size_t i = 0; i < kScheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i])
            return Status::Fail("not an https URL");
    }
    std::string_view rest = url.substr(kScheme.size());
    // The authority ends at the first of these, so an '@' or ':' later in the path is not taken
    // for a user name or port.
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    if (authority.find('@') != std::string_view::npos)
        return Status::Fail("user name in URL");
    std::string_view host = authority;
    // Splits at the first colon, so an IPv6 literal is refused: "[::1]" leaves ":1]" as its port.
    if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        if (Status port = ValidatePort(authority.substr(colon + 1)); !port)
            return port;
    }
    if (Status h = ValidateHost(host); !h)
        return h;
    if (authorityEnd == std::string_view::npos)
        return Status::Ok();
    return ValidateRest(rest.substr(authorityEnd));
}

Status UrlOpener::Open(std::string_view url) {
    if (Status valid = Validate(url); !valid) {
        // The URL may be anything; keep the log line printable and short.
        std::string shown;
        for (char c : url.substr(0, 200))
            shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        Debug::LogErrorf("URL refused ({}): {}", valid.Error(), shown);
        return valid;
    }
    {
        // The lock covers the recording alone and is released before the slower SDL call. A URL
        // that SDL then fails to open stays in the list.
        std::lock_guard lock(g_mutex);
        g_opened.emplace_back(url);
    }
    if (!g_live)
        return Status::Ok();
    // A string_view need not end in a null character, which the C call requires, hence the copy.
    const std::string text(url);
    const SdlLibrary &sdl = SdlLibrary::Get();
    if (!sdl.error.empty()) {
        Debug::LogErrorf("Cannot open URL {}: {}", text, sdl.error);
        return Status::Fail(sdl.error);
    }
    if (sdl.SDL_OpenURL(text.c_str()) != 0) {
        std::string error = sdl.SDL_GetError();
        Debug::LogErrorf("Cannot open URL {}: {}", text, error);
        return Status::Fail(error);
    }
    return Status::Ok();
}

void UrlOpener::SetLive(bool live) { g_live = live; }

bool UrlOpener::IsLive() { return g_live; }

// Gives a copy made under the lock, so the caller can walk it while other threads call Open.
std::vector<std::string> UrlOpener::OpenedUrls() {
    std::lock_guard lock(g_mutex);
    return g_opened;
}

void UrlOpener::ClearOpenedUrls() {
    std::lock_guard lock(g_mutex);
    g_opened.clear();
}

} // namespace engine
