#include "game/stage/FlyWordsInScreen.h"

namespace game {

void FlyWordsInScreen::OnRiseEnd() {
    if (textflyWord)
        textflyWord->SetActive(false);
}

} // namespace game
