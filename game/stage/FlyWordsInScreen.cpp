/*
 * Starts the rise from the text's local position and deactivates the text object at the end.
 */
#include "game/stage/FlyWordsInScreen.h"

namespace game {

engine::Vector3 FlyWordsInScreen::RiseEnd(const engine::Transform &t) const {
    return t.localPosition() + engine::Vector3(0.f, RiseHeight(), 0.f);
}

void FlyWordsInScreen::OnRiseEnd() {
    if (textflyWord)
        textflyWord->SetActive(false);
}

} // namespace game
