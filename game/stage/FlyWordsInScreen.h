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
    /// The screen text rises from where it rests on the interface canvas, whose scale differs from the screen's.
    engine::Vector3 RiseEnd(const engine::Transform &t) const override;
    void OnRiseEnd() override;
};

} // namespace game
