/*
 * A scrolling list that keeps objects only for the entries in view and reuses them through pools
 * kept per template name. All movement comes down to position_, the distance scrolled along the
 * list: dragging, gliding, springing back and snapping change it, and Refresh then recycles
 * entries that left, asks the provider for new ones and places them all. Init must supply the
 * count and provider first. The provider calls NewItem from inside Refresh, which is how unused
 * objects are found and returned. Update runs one kind of motion per frame, steered by dragging_,
 * snapping_, snapped_ and velocity_.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Entries closer than this to their snap place have arrived.
constexpr double kSnapArrived = 0.5;
// Steps below this speed end a glide.
constexpr double kStopSpeed = 1.0;

// Turns a pull past the end into a smaller shift that approaches viewSize but does not reach it.
// With a view of 500, a pull of 100 gives (1 - 1 / 1.11) * 500, about 49.5; the sign is kept.
double RubberDelta(double overStretch, double viewSize) {
    if (viewSize <= 0)
        return 0;
    return (1.0 - 1.0 / (std::abs(overStretch) * 0.55 / viewSize + 1.0)) * viewSize * (overStretch < 0 ? -1.0 : 1.0);
}

// Critically damped approach in double precision (positions far down a long list do not fit a float).
double SmoothDamp(double current, double target, double &velocity, double smoothTime, double dt) {
    smoothTime = std::max(0.0001, smoothTime);
    const double omega = 2.0 / smoothTime;
    const double x = omega * dt;
    const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    const double change = current - target;
    const double temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    double out = target + (change + temp) * decay;
    // True when the step reached or passed the target, from either side; landing on it exactly
    // stops any swing back.
    if ((target - current > 0.0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

} // namespace

ListView *ListViewItem::owner() const { return owner_.Get(); }

// Without a RectTransform the length is 0, and Refresh then shows nothing.
double ListView::ViewLength() const {
    const auto *rect = dynamic_cast<const RectTransform *>(&transform());
    if (!rect)
        return 0;
    const Rect r = rect->rect();
    return vertical ? r.height : r.width;
}

// Distance from one entry's start to the next. At least 1, because Refresh and nearestItemIndex
// divide by it and a large negative spacing could bring it to zero or below.
double ListView::Stride() const {
    const double size = itemSize > 0 ? itemSize : measuredSize_;
    return std::max(1.0, size + static_cast<double>(spacing));
}

double ListView::ItemStart(int64_t index) const { return padding + static_cast<double>(index) * Stride(); }

// The position at which the entry's pivot point lies on the view's pivot point. Both pivots are
// fractions: with no padding, size 100, view 500 and both at 0.5, entry 0 snaps at 50 - 250 =
// -200, so positions can be negative.
double ListView::SnapPosition(int64_t index) const {
    const double size = itemSize > 0 ? itemSize : measuredSize_;
    return ItemStart(index) + size * snapItemPivot - ViewLength() * snapViewportPivot;
}

double ListView::MinPosition() const { return snapEnabled && count_ > 0 ? SnapPosition(0) : 0.0; }

double ListView::MaxPosition() const {
    if (count_ <= 0)
        return MinPosition();
    if (snapEnabled)
        return SnapPosition(count_ - 1);
    // Each stride includes a gap, but none follows the last entry, so one spacing comes off. Ten
    // entries of stride 110 and spacing 10, without padding, are 1090 long; a view of 500 leaves
    // 590 to scroll.
    const double length = 2.0 * padding + static_cast<double>(count_) * Stride() - spacing;
    return std::max(0.0, length - ViewLength());
}

// The bounds cannot cross, as std::clamp requires: an empty list has equal ones, and a list
// shorter than the view has a maximum of 0.
double ListView::Clamp(double position) const { return std::clamp(position, MinPosition(), MaxPosition()); }

RectTransform &ListView::Content() {
    if (RectTransform *rect = content.Get())
        return *rect;
    // Made on first need, or again if the old one is gone, and stretched over the whole view. It
    // does not move when scrolling; Place moves the items instead.
    GameObject &holder = GameObject::Create("Content", &transform());
    auto &rect = holder.AddComponent<RectTransform>();
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(1.0f));
    rect.SetSizeDelta(Vector2(0.0f));
    rect.SetAnchoredPosition(Vector2(0.0f));
    content = rect;
    return rect;
}

const ListView::ItemTemplate *ListView::FindTemplate(const std::string &name) const {
    for (const ItemTemplate &t : itemTemplates) {
        const GameObject *prefab = t.prefab.Get();
        if (!prefab)
            continue;
        // A template without a name answers to its prefab's name; the first match wins.
        if ((t.name.empty() ? prefab->name() : t.name) == name)
            return &t;
    }
    return nullptr;
}

void ListView::Init(int64_t count, Provider provider) {
    // Items go back to the pools under their old template names, so a second Init can reuse them.
    for (auto &[index, item] : shown_) {
        if (ListViewItem *shown = item.Get())
            Recycle(*shown);
    }
    shown_.clear();
    count_ = std::max<int64_t>(0, count);
    provider_ = std::move(provider);
    // Templates living in the scene are patterns only (hidden here); the first one's size gives the stride.
    bool measured = false;
    for (const ItemTemplate &t : itemTemplates) {
        GameObject *prefab = t.prefab.Get();
        if (!prefab)
            continue;
        if (const auto *rect = dynamic_cast<const RectTransform *>(&prefab->transform()); rect && !measured) {
            const Rect r = rect->rect();
            measuredSize_ = vertical ? r.height : r.width;
            measured = true;
        }
        if (prefab->activeInHierarchy())
            prefab->SetActive(false);
    }
    if (measuredSize_ <= 0)
        measuredSize_ = 100.0f;
    // The list starts at rest on its first entry.
    position_ = previous_ = MinPosition();
    velocity_ = 0;
    snapping_ = false;
    // Already at rest on entry 0, so Update does not start a snap and onSnapFinished is not raised
    // for it.
    snapped_ = snapEnabled && count_ > 0;
    snapIndex_ = 0;
    snapTarget_ = -1;
    Refresh();
}

ListViewItem *ListView::NewItem(const std::string &templateName) {
    const ItemTemplate *t = FindTemplate(templateName);
    if (!t) {
        Debug::LogErrorf("ListView {}: no item template \"{}\"", gameObject().name(), templateName);
        return nullptr;
    }
    ListViewItem *item = nullptr;
    auto &pool = pools_[templateName];
    // Pooled references whose object has since been destroyed are dropped on the way to a living
    // one.
    while (!pool.empty() && !item) {
        item = pool.back().Get();
        pool.pop_back();
    }
    if (!item) {
        GameObject &copy = Instantiate(*t->prefab.Get(), &Content().transform());
        item = copy.GetComponent<ListViewItem>();
        if (!item)
            item = &copy.AddComponent<ListViewItem>();
        item->templateName_ = templateName;
        // Stays true until Refresh shows the item, so a provider can tell a new copy from a reused
        // one.
        item->firstUse_ = true;
        item->owner_ = this;
    }
    if (!item->gameObject().activeSelf())
        item->gameObject().SetActive(true);
    // Noted only while the provider runs, so that Refresh can take back what it does not return.
    if (inProvider_)
        handedOut_.emplace_back(item);
    return item;
}

// Does not touch shown_: callers remove the entry there themselves. The index is cleared because a
// pooled item stands for no entry.
void ListView::Recycle(ListViewItem &item) {
    item.index_ = -1;
    if (item.gameObject().activeSelf())
        item.gameObject().SetActive(false);
    pools_[item.templateName_].emplace_back(item);
}

int ListView::pooledItemCount() const {
    int n = 0;
    for (const auto &[name, pool] : pools_) {
        // Destroyed items can linger in a pool until NewItem pops them, so only living ones are
        // counted.
        for (const Ref<ListViewItem> &item : pool)
            n += item ? 1 : 0;
    }
    return n;
}

void ListView::Place(ListViewItem &item) const {
    auto *rect = dynamic_cast<RectTransform *>(&item.transform());
    if (!rect)
        return;
    // Placed against the view's start edge: only entries in view are placed, so the numbers stay small.
    const float along = static_cast<float>(ItemStart(item.index_) - position_);
    const Rect r = rect->rect();
    Vector2 lo = rect->anchorMin(), hi = rect->anchorMax(), at = rect->anchoredPosition();
    // The item is pinned to the start edge along the scroll axis, while its anchors across stay as
    // they were. Since y counts up, an entry 110 down with height 100 and pivot 0.5 gets y = -110
    // - 50 = -160.
    if (vertical) {
        lo.y = hi.y = 1.0f;
        at.y = -along - r.height * (1.0f - rect->pivot().y);
    } else {
        lo.x = hi.x = 0.0f;
        at.x = along + r.width * rect->pivot().x;
    }
    rect->SetAnchorMin(lo);
    rect->SetAnchorMax(hi);
    rect->SetAnchoredPosition(at);
}

void ListView::Refresh() {
    const double view = ViewLength();
    const double size = itemSize > 0 ? itemSize : measuredSize_;
    const double stride = Stride();
    // An empty range: with no entries or no view, the loop below recycles everything shown.
    int64_t first = 0, last = -1;
    if (count_ > 0 && view > 0) {
        // First entry ending after the view's start, and last one starting before its end. With
        // size 100, stride 110, no padding, view 500 and position 210, first is floor(110 / 110) +
        // 1 = 2, as entry 1 ends exactly at 210, and last is ceil(710 / 110) - 1 = 6.
        first = static_cast<int64_t>(std::floor((position_ - padding - size) / stride)) + 1;
        last = static_cast<int64_t>(std::ceil((position_ + view - padding) / stride)) - 1;
        first = std::clamp<int64_t>(first, 0, count_ - 1);
        last = std::clamp<int64_t>(last, -1, count_ - 1);
    }
    // Recycling comes before the provider is asked, so items that just left can serve the entries
    // coming in.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < first || it->first > last) {
            if (ListViewItem *item = it->second.Get())
                Recycle(*item);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int64_t index = first; index <= last; ++index) {
        auto it = shown_.find(index);
        if (it == shown_.end()) {
            ListViewItem *item = nullptr;
            if (provider_) {
                inProvider_ = true;
                handedOut_.clear();
                Engine::Guard(fmt::format("ListView {} item {}", gameObject().name(), index),
                              [&] { item = provider_(*this, index); });
                inProvider_ = false;
                // Objects the provider took but did not return go back to their pools.
                for (const Ref<ListViewItem> &taken : handedOut_) {
                    if (ListViewItem *other = taken.Get(); other && other != item)
                        Recycle(*other);
                }
                handedOut_.clear();
            }
            if (item) {
                // Set before Place, which works out the position from the item's index.
                item->index_ = index;
                item->firstUse_ = false;
            }
            // Stored even when there is no item, so the provider is not asked again for this entry
            // on every refresh while it stays in range.
            it = shown_.emplace(index, Ref<ListViewItem>(item)).first;
        }
        if (ListViewItem *item = it->second.Get())
            Place(*item);
    }
    UpdateSnapData();
}

void ListView::RefreshAllShownItems() {
    // Emptying shown_ makes Refresh ask the provider anew for every entry in view.
    for (auto &[index, item] : shown_) {
        if (ListViewItem *shown = item.Get())
            Recycle(*shown);
    }
    shown_.clear();
    Refresh();
}

void ListView::SetCount(int64_t count) {
    count_ = std::max<int64_t>(0, count);
    // A shorter list may end before the current position; otherwise the scroll place is kept.
    position_ = Clamp(position_);
    RefreshAllShownItems();
}

void ListView::MoveToItemIndex(int64_t index, float offset) {
    if (index < 0 || count_ <= 0)
        return;
    index = std::min(index, count_ - 1);
    // A positive offset leaves that much room before the entry. Near the end the clamp can keep
    // the entry from reaching the view's start. previous_ moves along so that the jump is not
    // taken for drag speed.
    position_ = previous_ = Clamp(ItemStart(index) - offset);
    velocity_ = 0;
    snapping_ = false;
    snapped_ = false;
    Refresh();
}

int64_t ListView::nearestItemIndex() const {
    if (count_ <= 0)
        return -1;
    const double size = itemSize > 0 ? itemSize : measuredSize_;
    // SnapPosition solved for the index. With size 100, stride 110, view 500, both pivots 0.5 and
    // no padding, position 0 gives 200 / 110 = 1.82, so entry 2.
    const double at = position_ + ViewLength() * snapViewportPivot - size * snapItemPivot - padding;
    return std::clamp<int64_t>(static_cast<int64_t>(std::llround(at / Stride())), 0, count_ - 1);
}

void ListView::UpdateSnapData() {
    const double size = itemSize > 0 ? itemSize : measuredSize_;
    const double centre = position_ + ViewLength() * snapViewportPivot;
    for (auto &[index, ref] : shown_) {
        // Signed distance from the view's snap point: negative for entries before it, 0 for one
        // resting on it.
        if (ListViewItem *item = ref.Get())
            item->distance_ = static_cast<float>(ItemStart(index) + size * snapItemPivot - centre);
    }
}

void ListView::SetSnapTarget(int64_t index) {
    // A negative index clears the target; a snap under way then heads for the nearest entry.
    if (index < 0 || count_ <= 0) {
        snapTarget_ = -1;
        return;
    }
    index = std::min(index, count_ - 1);
    if (snapTarget_ == index && (snapping_ || dragging_))
        return;
    // Exact comparison works because FinishSnap assigns this very value; if the view or item size
    // has changed since, the values differ and the snap runs again.
    if (snapped_ && snapIndex_ == index && position_ == SnapPosition(index))
        return;
    snapTarget_ = index;
    // During a drag the target is only remembered; Update heads for it once snapping starts after
    // release.
    if (snapEnabled && !dragging_) {
        snapped_ = false;
        snapping_ = true;
        velocity_ = 0;
    }
}

void ListView::FinishSnap(int64_t index) {
    // All state is settled before the refresh and the event, so a listener may set a new target or
    // move the list without being overwritten here.
    position_ = previous_ = SnapPosition(index);
    velocity_ = 0;
    snapping_ = false;
    snapped_ = true;
    snapIndex_ = index;
    snapTarget_ = -1;
    Refresh();
    if (ListViewItem *item = ShownItemByIndex(index))
        onSnapFinished.Invoke(*this, *item);
}

void ListView::FinishSnapImmediately() {
    if (count_ <= 0)
        return;
    FinishSnap(snapTarget_ >= 0 ? snapTarget_ : nearestItemIndex());
}

std::vector<ListViewItem *> ListView::shownItems() const {
    std::vector<ListViewItem *> out;
    for (const auto &[index, item] : shown_) {
        if (ListViewItem *shown = item.Get())
            out.push_back(shown);
    }
    return out;
}

// Null both for an entry out of view and for one in view that has no item.
ListViewItem *ListView::ShownItemByIndex(int64_t index) const {
    const auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second.Get();
}

float ListView::UnitsPerPixel() const {
    const Vector3 scale = transform().lossyScale();
    const float s = vertical ? scale.y : scale.x;
    // Turns pointer movement into list units: at scale 2, 10 pixels move the list by 5. A scale
    // near zero falls back to 1 to avoid dividing by it.
    return std::abs(s) > 1e-6f ? 1.0f / s : 1.0f;
}

void ListView::OnBeginDrag(PointerEventData &) {
    if (!scrollingEnabled || !isActiveAndEnabled() || count_ <= 0)
        return;
    dragging_ = true;
    // Follows the pointer without resistance, apart from position_, which may lag behind it past
    // the ends.
    dragRaw_ = position_;
    velocity_ = 0;
    snapping_ = false;
    snapped_ = false;
    onBeginDrag.Invoke();
}

void ListView::OnDrag(PointerEventData &data) {
    if (!dragging_)
        return;
    // Pulling up (or left) brings later entries in.
    const double moved = vertical ? data.delta.y : -data.delta.x;
    dragRaw_ += moved * UnitsPerPixel();
    // The resistance is worked out each time from the whole pull, not added to an already reduced
    // position, so moving the pointer back retraces the same path.
    const double lo = MinPosition(), hi = MaxPosition(), view = ViewLength();
    if (dragRaw_ < lo)
        position_ = lo + RubberDelta(dragRaw_ - lo, view);
    else if (dragRaw_ > hi)
        position_ = hi + RubberDelta(dragRaw_ - hi, view);
    else
        position_ = dragRaw_;
    Refresh();
}

void ListView::OnEndDrag(PointerEventData &) {
    if (!dragging_)
        return;
    dragging_ = false;
    // With inertia on, the speed Update measured during the drag stays and becomes the glide.
    if (!inertia)
        velocity_ = 0;
    onEndDrag.Invoke();
}

void ListView::OnDisable() {
    // OnDrag and OnEndDrag then ignore the pointer until a new drag begins.
    if (dragging_)
        dragging_ = false;
    velocity_ = 0;
}

void ListView::Update() {
    if (count_ <= 0)
        return;
    const double dt = Time::unscaledDeltaTime();
    // The drag speed below is divided by dt.
    if (dt <= 0)
        return;
    const double before = position_;
    if (dragging_) {
        // Blends the measured speed in gradually to even out jerky input. At dt 0.02 the weight is
        // 0.2: a move of 20 measures 1000 per second and lifts a speed of 0 to 200.
        velocity_ = velocity_ + ((position_ - previous_) / dt - velocity_) * std::min(1.0, dt * 10.0);
    } else {
        // The bounds are asked only where a branch needs them: a resting list reads no rect.
        if (snapping_) {
            const int64_t target = snapTarget_ >= 0 ? snapTarget_ : nearestItemIndex();
            const double goal = SnapPosition(target);
            const double gap = goal - position_;
            if (std::abs(gap) <= kSnapArrived) {
                FinishSnap(target);
                return;
            }
            // Covers a share of the remaining gap each frame, so it slows as it nears; the cap at
            // 1 keeps a long frame from overshooting.
            position_ += gap * std::min(1.0, dt * snapSpeed);
        } else if (!snapEnabled && (position_ < MinPosition() || position_ > MaxPosition())) {
            const double lo = MinPosition();
            // The speed is carried into the spring, so a glide past the end runs on a little
            // before it returns.
            position_ = SmoothDamp(position_, position_ < lo ? lo : MaxPosition(), velocity_, elasticity, dt);
        } else if (velocity_ != 0) {
            const double lo = MinPosition(), hi = MaxPosition();
            // The rate is the share of speed left after one second. Raising it to dt makes that
            // independent of frame rate: at 0.25, two half-second steps keep 0.5 each.
            velocity_ *= std::pow(static_cast<double>(decelerationRate), dt);
            if (std::abs(velocity_) < kStopSpeed)
                velocity_ = 0;
            position_ += velocity_ * dt;
            if (position_ < lo || position_ > hi) {
                // A snapping list stops dead at its bounds; otherwise the overshoot stands and the
                // spring branch takes over on the next Update.
                if (snapEnabled) {
                    position_ = std::clamp(position_, lo, hi);
                    velocity_ = 0;
                }
            }
        }
        // Snapping waits until the glide is slow enough, and starts moving on the next Update.
        // snapped_ keeps a list at rest from snapping again.
        if (snapEnabled && !snapping_ && !snapped_ && std::abs(velocity_) < snapStartSpeed) {
            velocity_ = 0;
            snapping_ = true;
        }
    }
    // Recorded last, so the next drag frame measures just the movement made since this Update.
    previous_ = position_;
    if (position_ != before)
        Refresh();
}

} // namespace engine
