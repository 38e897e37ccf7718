// The rising "Bullet + N" text of a supply-crate hit.
#pragma once

#include "game/stage/FlyWords.h"

namespace game {

/// The on-screen bonus-bullet text; hidden when its rise ends.
class FlyWordsInScreen : public FlyWords {
  public:
    const char *TypeName() const override { return "FlyWordsInScreen"; }

  protected:
    const char *Prefix() const override { return "Bullet + "; }
    float RiseHeight() const override { return 300.f; }
    void OnRiseEnd() override;
};

} // namespace game
