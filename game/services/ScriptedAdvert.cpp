#include "game/services/ScriptedAdvert.h"

namespace game {

void ScriptedAdvert::ShowRewarded(std::function<void()> onReward, const std::string &label) {
    requests.push_back(label);
    switch (outcome) {
    case Outcome::Refuse:
    case Outcome::Close:
        return;
    case Outcome::Pay:
        if (onReward)
            onReward();
        return;
    case Outcome::Hold:
        held_ = onReward ? std::move(onReward) : [] {};
        return;
    }
}

bool ScriptedAdvert::Finish(bool pay) {
    if (!held_)
        return false;
    auto reward = std::move(held_);
    held_ = nullptr;
    if (pay)
        reward();
    return true;
}

void ScriptedAdvert::Reset() {
    outcome = Outcome::Refuse;
    requests.clear();
    bannerRequests = 0;
    held_ = nullptr;
}

} // namespace game
