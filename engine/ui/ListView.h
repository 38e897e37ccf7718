// A list of any length (billions of entries) that makes objects only for the entries in view and reuses them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ListViewItem;
class RectTransform;

/// A scrolling list over its own rect (the viewport). Entries are laid out one after another at a fixed stride;
/// the provider is asked for the object of an index when that entry comes into view, and objects leaving the view
/// go back to a pool of their template. Positions are kept in double precision so the far end of a list of two
/// billion entries is placed as exactly as its start. With snapping on, the list settles with one entry on the
/// view's snap point after every drag or move.
class ListView : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    /// Gives the object for an entry (made with NewItem), or null to leave that entry empty.
    using Provider = std::function<ListViewItem *(ListView &, int64_t index)>;

    /// A template entries are made from; found by its name.
    struct ItemTemplate {
        /// The name NewItem asks for (the template object's name when empty).
        std::string name;
        /// A template resource or an object of the scene (hidden when the list starts).
        Ref<GameObject> prefab;

        /// Fields as stored in scenes and templates.
        template <class F> void Fields(F &f) {
            f("name", name);
            f("prefab", prefab);
        }
    };

    /// The templates entries are made from.
    std::vector<ItemTemplate> itemTemplates;
    /// Parent of the entry objects (a child filling the view is made when empty).
    Ref<RectTransform> content;
    /// True: entries run top to bottom; false: left to right.
    bool vertical = true;
    /// When false the player cannot drag the list; only the program moves it.
    bool scrollingEnabled = true;
    /// Length of one entry along the list (0: measured from the first template).
    float itemSize = 0.0f;
    /// Gap between entries.
    float spacing = 0.0f;
    /// Space before the first entry.
    float padding = 0.0f;
    /// When true the list comes to rest with an entry on the snap point.
    bool snapEnabled = true;
    /// The view's snap point, as a fraction of its length from the start (top or left) edge.
    float snapViewportPivot = 0.5f;
    /// The point of an entry put on the snap point, as a fraction of its length from its start edge.
    float snapItemPivot = 0.5f;
    /// How fast a snap closes the distance (fraction per second, as a rate).
    float snapSpeed = 10.0f;
    /// Below this speed (units per second) a gliding list starts to snap.
    float snapStartSpeed = 200.0f;
    /// When true the list glides on after a drag.
    bool inertia = true;
    /// Fraction of the glide speed kept per second.
    float decelerationRate = 0.135f;
    /// Time a list pulled past its ends takes to return.
    float elasticity = 0.1f;

    /// Called when the player starts dragging.
    UiEvent<> onBeginDrag;
    /// Called when the player lets go.
    UiEvent<> onEndDrag;
    /// Called when a snap ends, with the entry on the snap point.
    UiEvent<ListView &, ListViewItem &> onSnapFinished;

    /// Starts the list with `count` entries and their provider; the view starts at the first entry.
    void Init(int64_t count, Provider provider);
    /// An object for an entry from the named template (reused from its pool when one is free); null and an error
    /// when there is no such template. Call it from the provider.
    ListViewItem *NewItem(const std::string &templateName);
    /// Number of entries.
    int64_t count() const { return count_; }
    /// Changes the number of entries, keeping the position as far as it still exists.
    void SetCount(int64_t count);
    /// Asks the provider again for every entry in view.
    void RefreshAllShownItems();

    /// Puts an entry's start edge `offset` from the view's start edge (a negative index is ignored, one past the end
    /// is taken as the last); with snapping on, the list then snaps from there.
    void MoveToItemIndex(int64_t index, float offset = 0.0f);
    /// Ends a snap at once: the target entry goes straight onto the snap point and the snap-finished listeners run.
    void FinishSnapImmediately();
    /// The entry the next snap (or the running one) settles on instead of the nearest; -1 clears it.
    void SetSnapTarget(int64_t index);
    /// The entry whose snap point is nearest to the view's.
    int64_t nearestItemIndex() const;
    /// Recomputes each shown entry's distance to the snap point.
    void UpdateSnapData();
    /// True while a snap glides.
    bool snapping() const { return snapping_; }
    /// True while the player drags.
    bool dragging() const { return dragging_; }
    /// Scroll position: distance from the start of the first entry's padding to the view's start edge.
    double position() const { return position_; }
    /// Glide speed in units per second.
    double velocity() const { return velocity_; }

    /// The objects shown, in index order.
    std::vector<ListViewItem *> shownItems() const;
    /// Calls `fn` with each item on screen, in index order, without gathering them first (`fn` must not show or
    /// recycle items).
    template <class F> void ForEachShownItem(F &&fn) const {
        for (const auto &[index, item] : shown_) {
            if (ListViewItem *shown = item.Get())
                fn(*shown);
        }
    }
    /// Number of objects shown.
    int shownItemCount() const { return static_cast<int>(shownItems().size()); }
    /// The shown object of an entry, or null when the entry is not in view.
    ListViewItem *ShownItemByIndex(int64_t index) const;
    /// Objects waiting in the pools, over all templates.
    int pooledItemCount() const;

    void OnBeginDrag(PointerEventData &data) override;
    void OnDrag(PointerEventData &data) override;
    void OnEndDrag(PointerEventData &data) override;
    void Update() override;
    void OnDisable() override;
    /// Moves before the game's updates read the shown entries.
    int ExecutionOrder() const override { return -100; }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("itemTemplates", itemTemplates);
        f("content", content);
        f("vertical", vertical);
        f("scrollingEnabled", scrollingEnabled);
        f("itemSize", itemSize);
        f("spacing", spacing);
        f("padding", padding);
        f("snapEnabled", snapEnabled);
        f("snapViewportPivot", snapViewportPivot);
        f("snapItemPivot", snapItemPivot);
        f("snapSpeed", snapSpeed);
        f("snapStartSpeed", snapStartSpeed);
        f("inertia", inertia);
        f("decelerationRate", decelerationRate);
        f("elasticity", elasticity);
    }

  private:
    double ViewLength() const;
    double Stride() const;
    double ItemStart(int64_t index) const;
    double SnapPosition(int64_t index) const;
    double MinPosition() const;
    double MaxPosition() const;
    double Clamp(double position) const;
    RectTransform &Content();
    const ItemTemplate *FindTemplate(const std::string &name) const;
    void Refresh();
    void Recycle(ListViewItem &item);
    void Place(ListViewItem &item) const;
    void FinishSnap(int64_t index);
    float UnitsPerPixel() const;

    int64_t count_ = 0;
    Provider provider_;
    double position_ = 0.0;
    double velocity_ = 0.0;
    double previous_ = 0.0;
    float measuredSize_ = 100.0f;
    bool dragging_ = false;
    double dragRaw_ = 0.0;
    bool snapping_ = false;
    bool snapped_ = false;
    int64_t snapTarget_ = -1;
    int64_t snapIndex_ = -1;
    bool inProvider_ = false;
    std::map<int64_t, Ref<ListViewItem>> shown_;
    std::map<std::string, std::vector<Ref<ListViewItem>>> pools_;
    std::vector<Ref<ListViewItem>> handedOut_;
};

} // namespace engine
