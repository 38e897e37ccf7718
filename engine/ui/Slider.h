// A value between a minimum and a maximum, shown as a fill and a handle and set by dragging along it.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

/// Holds a value in [minValue, maxValue]; the fill and handle follow it, a press or drag on it sets it.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
  public:
    /// Which way the value grows.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// Stretched from the start edge of its parent to the value.
    Ref<RectTransform> fillRect;
    /// Placed at the value along its parent.
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    /// Called with the new value whenever it changes (not by SetValueWithoutNotify).
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets the range; the value is held inside it (a change notifies).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    /// When true the value is always a whole number.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    /// The value, in [minValue, maxValue].
    float value() const;
    /// Sets the value (held in range, rounded when whole); listeners hear of a change.
    void SetValue(float value);
    /// Sets the value without telling the listeners.
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(PointerEventData &data) override;
    void OnBeginDrag(PointerEventData &data) override;
    void OnDrag(PointerEventData &data) override;
    void OnEnable() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Selectable::Fields(f);
        f("fillRect", fillRect);
        f("handleRect", handleRect);
        f("direction", direction);
        f("minValue", min_);
        f("maxValue", max_);
        f("wholeNumbers", wholeNumbers_);
        f("value", value_);
    }

  private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(const Vector2 &screenPoint);
    void UpdateVisuals();
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int AxisIndex() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace engine
