/*
 * Measures how long each frame works and turns the last second of measurements into a line for the
 * screen and the log. Start builds the label and adds two engine hooks: the input-phase hook
 * stores the start time, and the end-of-frame hook subtracts it, queues the sample and drops old
 * ones. The hooks capture `this`, so the object must stay alive and in place while the engine can
 * call them.
 */
#include "FrameTimeReadout.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

namespace {
constexpr auto kWindow = std::chrono::seconds(1);
constexpr auto kShowEvery = std::chrono::milliseconds(250);
constexpr auto kLogEvery = std::chrono::seconds(10);
} // namespace

void FrameTimeReadout::Start() {
    engine::GameObject &root = engine::GameObject::Create("FrameTimeReadout");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = 32767;
    engine::GameObject &label = engine::GameObject::Create("FrameTime", &root.transform());
    auto &rect = label.AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit at the parent's top right corner, so the negative offset further
    // down moves the label inwards.
    rect.SetAnchorMin({1.f, 1.f});
    rect.SetAnchorMax({1.f, 1.f});
    rect.SetPivot({1.f, 1.f});
    rect.SetSizeDelta({320.f, 20.f});
    rect.SetAnchoredPosition({-6.f, -2.f});
    auto &text = label.AddComponent<engine::Text>();
    text.fontSize = 14;
    text.alignment = engine::TextAnchor::UpperRight;
    text.raycastTarget = false;
    text_ = &text;
    engine::GameObject::DontDestroyOnLoad(&root);
    // Both intervals count from here, so the first text appears after 250 ms and the first log
    // line after 10 s.
    lastShown_ = lastLogged_ = Clock::now();
    engine::Engine::AddHook(
        engine::Phase::Input, [this] { FrameBegins(); }, "frame time");
    engine::Engine::AddHook(
        engine::Phase::EndFrame, [this] { FrameEnds(); }, "frame time");
}

void FrameTimeReadout::FrameBegins() { begin_ = Clock::now(); }

void FrameTimeReadout::FrameEnds() {
    // Read before the sums and the formatting, so the read-out's own work stays out of the sample.
    const Clock::time_point now = Clock::now();
    lastSecond_.push_back({now, std::chrono::duration<double, std::milli>(now - begin_).count()});
    // Samples are queued in time order, so only the front needs checking. The one just added has
    // age zero and stays, which keeps the divisor below at one or more.
    while (!lastSecond_.empty() && now - lastSecond_.front().at > kWindow)
        lastSecond_.pop_front();
    const bool show = now - lastShown_ >= kShowEvery;
    const bool log = now - lastLogged_ >= kLogEvery;
    if (!show && !log)
        return;
    double sum = 0.0, worst = 0.0;
    for (const Sample &s : lastSecond_) {
        sum += s.ms;
        worst = std::max(worst, s.ms);
    }
    // Samples of 4, 6 and 20 ms give an average of 10 and a worst of 20.
    const double average = sum / static_cast<double>(lastSecond_.size());
    const std::string line = fmt::format("frame {:.2f} ms, worst {:.2f} ms", average, worst);
    if (show) {
        lastShown_ = now;
        // The label is looked up through the reference on each update and skipped when that yields
        // null.
        if (engine::Text *text = text_.Get())
            text->SetText(line);
    }
    if (log) {
        lastLogged_ = now;
        engine::Debug::Logf("wildshot: {} over the last second ({} frames)", line, lastSecond_.size());
    }
}

} // namespace app
