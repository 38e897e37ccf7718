// The size of the game's screen in pixels.
#pragma once

namespace engine {

/// Screen width and height; the window sets them, headless runs keep the default or set their own.
class Screen {
  public:
    /// Default size of a headless screen (landscape).
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    /// Width in pixels.
    static int width();
    /// Height in pixels.
    static int height();
    /// Sets both sizes (values below 1 become 1).
    static void SetSize(int width, int height);
};

} // namespace engine
