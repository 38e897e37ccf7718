/*
 * Runs a timed advert card and reports whether it was watched to the end. Begin stores the
 * callback and starts Countdown, which lowers left_ once a second and redraws the text; Close
 * turns left_ into the result.
 */
#include "game/services/AdvertCard.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void AdvertCard::Begin(bool rewarded, std::function<void(bool)> onClose) {
    rewarded_ = rewarded;
    onClose_ = std::move(onClose);
    left_ = kSeconds;
    if (titleText)
        titleText->SetText(rewarded ? "激励视频（演示）" : "插屏广告（演示）");
    if (closeButton)
        closeButton->onClick.AddListener([this] { Close(); });
    Show();
    StartCoroutine(Countdown());
}

void AdvertCard::Show() {
    if (!countdownText)
        return;
    if (left_ > 0)
        countdownText->SetText(rewarded_ ? std::to_string(left_) + " 秒后获得奖励" : std::to_string(left_) + " 秒");
    else
        countdownText->SetText(rewarded_ ? "已获得奖励，可以关闭" : "可以关闭");
}

engine::Routine AdvertCard::Countdown() {
    while (left_ > 0) {
        co_await engine::WaitForSecondsRealtime(1.0f);
        --left_;
        Show();
    }
}

void AdvertCard::Close() {
    // Taking the callback out first means a second Close reports nothing. The result is read
    // before Destroy, and the callback runs last, from local copies.
    auto done = std::move(onClose_);
    onClose_ = nullptr;
    const bool seen = left_ <= 0;
    engine::Object::Destroy(&gameObject());
    if (done)
        done(seen);
}

} // namespace game
