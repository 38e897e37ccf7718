// The program's command line.
#pragma once

#include <optional>
#include <string>

namespace app {

/// What the command line asks for.
struct AppOptions {
    /// Run without a window on the simulated clock.
    bool headless = false;
    /// Stop after this many frames (none: run until the game quits).
    std::optional<long long> frames;
    /// The persistent data folder (empty: the platform default).
    std::string dataDir;
    /// Seconds of simulated time per headless frame.
    double step = 1.0 / 50.0;
    /// The content folder (empty: the shipped one).
    std::string contentDir;
    /// Write a PNG of the last frame here (empty: no screenshot); the display needs it to open.
    std::string screenshot;
    /// Size of the window (and of a headless screenshot and layout) in pixels.
    int windowWidth = 1280;
    int windowHeight = 720;
    /// The link the game is opened with (empty: none), answered to the deep-link receiver as the phone's plugin does.
    std::string deepLink;
    /// Show the average and worst frame time of the last second in a corner (and log it every 10 s).
    bool showFrameTime = false;
    /// Start on the developers' service demo scene instead of the game (development builds only).
    bool serviceDemo = false;
    /// Print the usage and stop.
    bool help = false;

    /// Parses every flag of argv, once; on a bad argument returns nothing and sets `error`.
    static std::optional<AppOptions> Parse(int argc, const char *const *argv, std::string &error);
    /// The usage text.
    static const char *Usage();
};

} // namespace app
