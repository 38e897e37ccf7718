// The rising "+N" score text of a target-board hit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace game {

/// A score text that rises and fades after it is set.
class FlyWords : public engine::Behaviour {
  public:
    /// Game seconds before the rise, its length and the length of the fade.
    static constexpr float kRiseDelay = 0.2f;
    static constexpr float kRiseTime = 2.f;
    static constexpr float kFadeTime = 1.f;

    /// The text's own object.
    engine::Ref<engine::GameObject> textflyWord;

    const char *TypeName() const override { return "FlyWords"; }

    /// Shows the prefix followed by `word` in opaque white and starts the rise.
    void SetWord(const std::string &word);

    void Awake() override;

  protected:
    /// Text put before the word.
    virtual const char *Prefix() const { return "+"; }
    /// How far the text rises.
    virtual float RiseHeight() const { return 600.f; }
    /// Where the rise ends, in the text's parent's space: the text's world position raised by the height.
    virtual engine::Vector3 RiseEnd(const engine::Transform &t) const;
    /// Runs when the rise has finished.
    virtual void OnRiseEnd() {}

  private:
    engine::Routine Rise();
    std::shared_ptr<engine::Tween> move_;
    std::shared_ptr<engine::Tween> fade_;
};

} // namespace game
