// The base of widgets the player presses: interactable switch, colour states and pointer bookkeeping.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

/// The tints of a widget's target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies every tint.
    float colorMultiplier = 1.0f;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("normalColor", normalColor);
        f("highlightedColor", highlightedColor);
        f("pressedColor", pressedColor);
        f("selectedColor", selectedColor);
        f("disabledColor", disabledColor);
        f("colorMultiplier", colorMultiplier);
    }
};

/// A widget that reacts to the pointer while interactable and shows its state by tinting its target graphic.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    /// The state shown.
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    /// How the state shows.
    enum class Transition { None, ColorTint };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    /// The graphic tinted by the state (the graphic on the same object when left empty).
    Ref<Graphic> targetGraphic;

    /// The player's switch: a widget that is not interactable ignores the pointer.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    /// The state shown now.
    SelectionState currentState() const;
    /// The tint the target graphic has in the current state.
    Color StateColor() const;

    void OnPointerDown(PointerEventData &data) override;
    void OnPointerUp(PointerEventData &data) override;
    void OnPointerEnter(PointerEventData &data) override;
    void OnPointerExit(PointerEventData &data) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("interactable", interactable_);
        f("transition", transition);
        f("colors", colors);
        f("targetGraphic", targetGraphic);
    }

  protected:
    /// True while a pointer that went down on the widget is held.
    bool isPointerDown() const { return pointerDown_; }
    /// True while a pointer is over the widget.
    bool isPointerInside() const { return pointerInside_; }
    /// Tints the target graphic for the current state.
    void ApplyState();

  private:
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

} // namespace engine
