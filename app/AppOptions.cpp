/*
 * Turns argv into an AppOptions value in one pass from left to right and holds the usage text.
 * Flags are matched by their exact spelling; those with a value take the next argument and advance
 * the shared index, and numbers and sizes then go through strict helpers that reject leftover
 * characters. The first bad argument ends the pass with an empty optional and a message in
 * `error`, so the caller never gets half-filled options. When a flag is repeated, the later one
 * wins.
 */
#include "AppOptions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace app {

namespace {

// Reads a decimal or a fraction by calling itself on both sides of the slash: "1/50" gives a = 1,
// b = 50 and 0.02. `out` holds a usable result only when this returns true, since a number
// followed by other characters is stored before it is refused.
bool ParseNumber(std::string_view text, double &out) {
    // "1/50" is accepted beside plain decimals.
    auto slash = text.find('/');
    if (slash != std::string_view::npos) {
        double a = 0, b = 0;
        // An empty side, as in "/50" or "1/", fails in the nested call, and a zero divisor is
        // refused before the division.
        if (!ParseNumber(text.substr(0, slash), a) || !ParseNumber(text.substr(slash + 1), b) || b == 0)
            return false;
        out = a / b;
        return true;
    }
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it cannot use, so ptr must have reached the end:
    // "0.5s" fails. It also reads "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Window sides the program accepts, in pixels.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

// Both limits are accepted, so 64 and 8192 pass while 63 and 8193 fail. A number too large for int
// is reported through ec. `out` can be changed even on failure.
bool ParseSide(std::string_view text, int &out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= kMinSide && out <= kMaxSide;
}

/// "WxH" (an upper-case X too) as two whole numbers of pixels.
bool ParseSize(std::string_view text, int &width, int &height) {
    // Splits at the first x only: "2340x1080" gives "2340" and "1080". A second x stays in the
    // height part, so "1280x720x2" fails there on its leftover characters.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    // Locals take the parsed sides so that the caller's width and height change together or stay
    // as they were.
    int w = 0, h = 0;
    if (!ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace

const char *AppOptions::Usage() {
    return "usage: wildshot [--headless] [--frames N] [--step SECONDS] [--data-dir DIR] [--content DIR] "
           "[--window WxH] [--screenshot FILE] [--deep-link URI] [--show-frame-time] [--service-demo]\n"
           "  --headless      run without a window on the simulated clock\n"
           "  --frames N      stop after N frames\n"
           "  --step S        seconds per headless frame (default 1/50)\n"
           "  --data-dir DIR  persistent data folder (default: the XDG data folder)\n"
           "  --content DIR   content folder (default: the shipped content)\n"
           "  --window WxH    window size in pixels, e.g. 2340x1080 (default 1280x720; also sizes headless runs)\n"
           "  --screenshot F  write a PNG of the last frame to F (with or without a window)\n"
           "  --deep-link U   open the game with the link U\n"
           "  --show-frame-time  show the average and worst frame time of the last second in a corner, and log it "
           "every 10 s\n"
           "  --service-demo  open the service demo scene instead of the game (development builds only)\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, const char *const *argv, std::string &error) {
    AppOptions o;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Fetches the value of the current flag. It holds `i` by reference, so taking the value
        // also skips it in the outer loop. The value is taken as it stands, even if it begins with
        // dashes: "--data-dir --headless" names a folder.
        auto value = [&](std::string_view &out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--show-frame-time") {
            o.showFrameTime = true;
        } else if (arg == "--service-demo") {
            o.serviceDemo = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after the help flag, so a bad argument later on the line still makes
            // the whole parse fail.
            o.help = true;
        } else if (arg == "--frames") {
            if (!value(v))
                return std::nullopt;
            long long n = 0;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Requiring the end of the text refuses "12.5" and "10k", where from_chars would
            // otherwise succeed with 12 and 10.
            if (ec != std::errc() || ptr != v.data() + v.size() || n < 0) {
                error = "--frames needs a whole number of frames, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--step") {
            if (!value(v))
                return std::nullopt;
            double s = 0;
            // Zero is refused and 10 is accepted, so every headless frame moves the simulated
            // clock forward.
            if (!ParseNumber(v, s) || s <= 0 || s > 10) {
                error = "--step needs seconds between 0 and 10, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.step = s;
        } else if (arg == "--data-dir") {
            if (!value(v))
                return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--content") {
            if (!value(v))
                return std::nullopt;
            o.contentDir = v;
        } else if (arg == "--deep-link") {
            if (!value(v))
                return std::nullopt;
            o.deepLink = v;
        } else if (arg == "--screenshot") {
            if (i + 1 >= argc) {
                error = "--screenshot needs a file";
                return std::nullopt;
            }
            o.screenshot = argv[++i];
        } else if (arg == "--window") {
            if (!value(v))
                return std::nullopt;
            if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window needs a size like 1280x720 (" + std::to_string(kMinSide) + " to " +
                        std::to_string(kMaxSide) + " pixels a side), not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown argument \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace app
