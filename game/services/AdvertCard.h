// The mediation stand-in's full-screen advert in a window: a card with a countdown and a close button.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

/// The card of template "Prefabs/Ads/AdvertCard". It counts down in real time; closing it after the countdown
/// counts as watched to the end (a rewarded advert pays), before it as closed early.
class AdvertCard : public engine::Behaviour {
  public:
    static constexpr const char *kTemplate = "Prefabs/Ads/AdvertCard";
    /// Seconds of real time a viewer watches before the advert counts as seen.
    static constexpr int kSeconds = 5;

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Button> closeButton;
    template <class F> void Fields(F &f) {
        f("titleText", titleText);
        f("countdownText", countdownText);
        f("closeButton", closeButton);
    }
    const char *TypeName() const override { return "AdvertCard"; }

    /// Shows the card; `onClose` gets whether the countdown had ended.
    void Begin(bool rewarded, std::function<void(bool)> onClose);
    /// Closes it as the close button does.
    void Close();
    int SecondsLeft() const { return left_; }

  private:
    engine::Routine Countdown();
    void Show();
    bool rewarded_ = false;
    int left_ = kSeconds;
    std::function<void(bool)> onClose_;
};

} // namespace game
