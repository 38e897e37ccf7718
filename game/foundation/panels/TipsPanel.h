// The toast: a short text that rises from the bottom of the screen and fades, in real time.
#pragma once
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"
#include <memory>
#include <string>

namespace game {

/// Shown through UIManager::PushTips(UIPanelType::TipsPanel) after setting tipsStr.
class TipsPanel : public UIBase {
  public:
    /// Anchored y where the toast starts, where it rests, and where it ends its fade.
    static constexpr float kStartY = -750.f;
    static constexpr float kRestY = -500.f;
    static constexpr float kEndY = -450.f;
    /// Seconds of real time of the rise and of the fade.
    static constexpr float kRiseSeconds = 1.f;
    static constexpr float kFadeSeconds = 0.5f;

    /// The text of the next toast; the caller sets it before asking for the toast.
    static inline std::string tipsStr;
    /// The text widget of the toast (the first text below the toast when unset).
    engine::Ref<engine::Text> tipsText;
    /// The rise animation, made on the first showing and restarted by every later one.
    std::shared_ptr<engine::Tween> tw;

    /// Fields as stored in templates.
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("tipsText", tipsText);
    }

    void Start() override;
    void OnEnter() override;
    void OnExit() override;

  private:
    void SetAnchoredY(float y);
    float AnchoredY() const;
    void SetAlpha(float alpha);
    void StartFade();
    void KillFade();

    engine::Ref<engine::Graphic> image_;
    engine::Ref<engine::Text> text_;
    std::shared_ptr<engine::Tween> fadeImage_, fadeText_, fadeMove_;
};

} // namespace game
