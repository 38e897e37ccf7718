/*
 * Keeps the screen size in process-wide atomics that start at the headless default; no stored
 * value drops below 1.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_width{Screen::kDefaultWidth};
std::atomic<int> g_height{Screen::kDefaultHeight};
} // namespace

int Screen::width() { return g_width; }

int Screen::height() { return g_height; }

void Screen::SetSize(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

} // namespace engine
