// The world-space health bar a target carries.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace game {

/// A target's health bar: a background with a fill child; opened while the target is aimed at or charging.
class MyBloodUI : public engine::Behaviour {
  public:
    /// Colour of the fill and alpha of the background when the bar starts.
    static constexpr engine::Color kFillColor{0.2f, 1.f, 0.f, 1.f};
    static constexpr float kBackgroundAlpha = 0.5f;

    /// The scene camera's transform, found when the bar starts.
    engine::Ref<engine::Transform> playerPos;
    /// The fill image (the background's first child when not set).
    engine::Ref<engine::Image> HealthBar;

    const char *TypeName() const override { return "MyBloodUI"; }

    /// Shows `ratio` (current / maximum hit points) as the filled part of the bar.
    void SetBlood(float ratio);
    /// The filled part last set, 0 to 1.
    float fillAmount() const { return fillAmount_; }
    /// Turns the bar's parent to face the scene camera and shows the bar.
    void Open();
    /// Hides the bar.
    void Close();

    template <class F> void Fields(F &f) { f("HealthBar", HealthBar); }

    void Start() override;

  private:
    float fillAmount_ = 1.f;
};

} // namespace game
