/*
 * Checks which URLs may be opened and what happens to the rest. Two tables feed Validate() with
 * URLs that must pass and strings that must fail. The last test goes through Application::OpenURL
 * with live opening switched off, where an accepted URL lands in a static list and a refused one
 * in the error log.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

// The scheme and host may be in either case, and a port, percent escapes, a fragment, a host
// without dots and a trailing dot are all allowed.
TEST(UrlOpener, AcceptsWellFormedHttpsUrls) {
    for (const char *url : {
             "https://play.google.com/store/apps/details?id=com.wildshot.game",
             "https://example.com",
             "https://example.com/",
             "HTTPS://Example.COM/path",
             "https://a-b.example.co.uk:8443/p%20q?x=1&y=%E7%8C%8E#frag",
             "https://localhost/x",
             "https://example.com./trailing-dot-host",
         })
        EXPECT_TRUE(UrlOpener::Validate(url)) << url;
}

// A port must lie in 1 to 65535, so 0, 99999 and an empty one fail. An escape needs two hex
// digits, so "%4" and "%zz" fail. A host label may not be empty or begin or end with a hyphen.
TEST(UrlOpener, RefusesAnythingElse) {
    for (const char *url : {
             "http://example.com/", // not https
             "javascript:alert(1)",
             "file:///etc/passwd",
             "https:/example.com",
             "https://",
             "https://exa mple.com/",       // space in host
             "https://example.com/a b",     // space in path
             "https://example.com/?q=猎人", // raw non-ASCII
             "https://example.com/\n",      // control character
             "https://example.com/%zz",     // bad escape
             "https://example.com/%4",
             "https://user:pw@example.com/", // user info
             "https://-bad.example.com/",
             "https://bad-.example.com/",
             "https://exa_mple.com/",
             "https://example..com/",
             "https://example.com:0/",
             "https://example.com:99999/",
             "https://example.com:/",
             "https://example.com/a#b#c",
             "https://example.com/\"quote\"",
             "https://example.com/<tag>",
             "https://example.com/$(reboot)`x`",
         })
        EXPECT_FALSE(UrlOpener::Validate(url)) << url;
    // A DNS label holds at most 63 characters, so 64 is the shortest that is too long.
    std::string longLabel = "https://" + std::string(64, 'a') + ".com/";
    EXPECT_FALSE(UrlOpener::Validate(longLabel));
}

TEST(UrlOpener, HeadlessRecordsAcceptedUrlsAndLogsRefusals) {
    // Live opening goes off before the first URL, so the accepted one is only recorded. The list
    // is static and is cleared so that earlier entries do not count.
    UrlOpener::SetLive(false);
    UrlOpener::ClearOpenedUrls();
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL("https://play.google.com/store/apps/details?id=com.other.game"));
    EXPECT_FALSE(Application::OpenURL("http://play.google.com/"));
    EXPECT_EQ(UrlOpener::OpenedUrls(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.other.game"});
    // Exactly one error for two calls: the accepted URL must not log any.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsPart("URL refused"));
    UrlOpener::ClearOpenedUrls();
    EXPECT_TRUE(UrlOpener::OpenedUrls().empty());
}

} // namespace
} // namespace engine
