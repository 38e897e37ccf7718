// The stand-in for the phone's advert service in headless and desktop runs: what each request does is scripted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

/// A rewarded-advert service whose answers are set by the caller (tests, the desktop build). Engine-free.
class ScriptedAdvert {
  public:
    /// What the next requests do.
    enum class Outcome {
        Refuse, ///< no advert ready: nothing shown, no callback
        Pay,    ///< the advert is watched to its end at once and pays
        Close,  ///< the advert is closed early: no reward
        Hold,   ///< the advert stays on screen until Finish is called
    };

    Outcome outcome = Outcome::Refuse;
    /// Labels of every request, in order ("RV", "IV").
    std::vector<std::string> requests;
    /// Banner requests so far.
    int bannerRequests = 0;

    /// Shows a rewarded advert; `onReward` runs when it pays.
    void ShowRewarded(std::function<void()> onReward, const std::string &label);
    /// Ends a held advert: pays when `pay`; false when none is held.
    bool Finish(bool pay);
    /// True while an advert is held on screen.
    bool Holding() const { return static_cast<bool>(held_); }
    /// Shows the banner.
    void PlayBanner() { ++bannerRequests; }
    /// Back to the starting state.
    void Reset();

  private:
    std::function<void()> held_;
};

} // namespace game
