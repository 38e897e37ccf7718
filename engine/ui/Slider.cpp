/*
 * Keeps a value in a range and mirrors it in the anchors of a fill and a handle. Pointer input
 * becomes a fraction of the track, then a value, and then goes through Set like other changes from
 * code. Set clamps, redraws and only then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamped(float value) const {
    // NaN would pass through std::clamp unchanged, so values that are not finite become the
    // minimum.
    if (!std::isfinite(value))
        value = min_;
    // The limits may be given in reverse, and std::clamp requires low not to exceed high.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    value = std::clamp(value, lo, hi);
    return wholeNumbers_ ? std::round(value) : value;
}

float Slider::value() const { return Clamped(value_); }

void Slider::Set(float value, bool notify) {
    const float before = this->value();
    value_ = Clamped(value);
    // Runs before the listeners, so they find the fill and handle already in place.
    UpdateVisuals();
    if (notify && value_ != before)
        onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
    min_ = value;
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    max_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // Avoids dividing zero by zero. A reversed range still works: from 10 to 0, the value 4 gives
    // -6 / -10 = 0.6.
    if (min_ == max_)
        return 0.0f;
    return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    if (!std::isfinite(fraction))
        return;
    // In a range from 20 to 60, the fraction 0.25 gives 30.
    SetValue(min_ + (max_ - min_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const int axis = AxisIndex();
    const float t = normalizedValue();
    if (RectTransform *fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin();
        Vector2 hi = fill->anchorMax();
        // Only anchors on the slider's axis change. At 0.3 the fill spans 0 to 0.3, or 0.7 to 1
        // when reversed, with the handle at 0.7.
        lo[axis] = Reversed() ? 1.0f - t : 0.0f;
        hi[axis] = Reversed() ? 1.0f : t;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform *handle = handleRect.Get()) {
        const float at = Reversed() ? 1.0f - t : t;
        Vector2 lo = handle->anchorMin();
        Vector2 hi = handle->anchorMax();
        lo[axis] = hi[axis] = at;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const Vector2 &screenPoint) {
    // The track is the handle's parent (else the fill's, else the slider itself).
    const RectTransform *track = nullptr;
    for (const Ref<RectTransform> *part : {&handleRect, &fillRect}) {
        if (const RectTransform *rect = part->Get(); rect && rect->parent())
            track = dynamic_cast<const RectTransform *>(rect->parent());
        if (track)
            break;
    }
    if (!track)
        track = dynamic_cast<const RectTransform *>(&transform());
    if (!track)
        return;
    const auto corners = track->GetWorldCorners();
    const int axis = AxisIndex();
    // Corners 0 and 2 are opposite ones. Screen points are compared with them directly, so this
    // relies on world units matching screen pixels. On a track from 100 to 300, a press at 150
    // gives 0.25, or 0.75 when reversed.
    const float start = corners[0][axis];
    const float length = corners[2][axis] - start;
    if (std::abs(length) < 1e-6f)
        return;
    float t = std::clamp((screenPoint[axis] - start) / length, 0.0f, 1.0f);
    if (Reversed())
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData &data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        SetFromPointer(data.position);
}

// Nothing to record, as OnDrag works from the pointer's absolute position.
void Slider::OnBeginDrag(PointerEventData &) {}

void Slider::OnDrag(PointerEventData &data) {
    if (IsInteractable())
        SetFromPointer(data.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a stored value into range; writing the field directly leaves the listeners uncalled.
    value_ = Clamped(value_);
    UpdateVisuals();
}

} // namespace engine
