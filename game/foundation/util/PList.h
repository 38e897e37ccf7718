// A list that announces insertions and deletions.
#pragma once

#include <stdexcept>
#include <vector>

#include "game/foundation/core/Signal.h"

namespace game {

/// What a list event carries: the item inserted or deleted and its position.
template <class T> struct PListEventArgs {
    T Item;
    int Index;
};

/// A growable list whose Add/Insert/Remove operations raise OnInsert or OnDelete after the change.
template <class T> class PList {
  public:
    /// Raised after an item is inserted: (the list, item and position).
    Signal<PList<T> &, const PListEventArgs<T> &> OnInsert;
    /// Raised after an item is deleted: (the list, item and the position it had).
    Signal<PList<T> &, const PListEventArgs<T> &> OnDelete;

    PList() = default;
    /// Fills the list without raising events (reading a save file).
    explicit PList(std::vector<T> items) : items_(std::move(items)) {}
    PList(const PList &other) : items_(other.items_) {}
    PList &operator=(const PList &other) {
        items_ = other.items_;
        return *this;
    }

    void Add(const T &item) {
        items_.push_back(item);
        Raise(OnInsert, item, static_cast<int>(items_.size()) - 1);
    }
    void Insert(int index, const T &item) {
        items_.insert(items_.begin() + Checked(index, true), item);
        Raise(OnInsert, item, index);
    }
    /// Removes the first occurrence; the event carries -1 when the item was not there.
    void Remove(const T &item) {
        int index = IndexOf(item);
        if (index >= 0)
            items_.erase(items_.begin() + index);
        Raise(OnDelete, item, index);
    }
    void RemoveAt(int index) {
        T item = items_[Checked(index, false)];
        items_.erase(items_.begin() + index);
        Raise(OnDelete, item, index);
    }
    /// Removes count items from index, one at a time at that same position.
    void RemoveRange(int index, int count) {
        if (count <= 0)
            return;
        if (index < 0 || index + count > Count())
            throw std::out_of_range("PList.RemoveRange out of range");
        for (int i = 0; i < count; ++i)
            RemoveAt(index);
    }
    void AddRange(const std::vector<T> &items) {
        for (const T &item : items)
            Add(item);
    }
    void InsertRange(int index, const std::vector<T> &items) {
        Checked(index, true);
        int at = index;
        for (const T &item : items) {
            items_.insert(items_.begin() + at, item);
            Raise(OnInsert, item, at);
            ++at;
        }
    }

    // Plain list operations: no events.
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Contains(const T &item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T &item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item)
                return static_cast<int>(i);
        return -1;
    }
    const T &operator[](int index) const { return items_[Checked(index, false)]; }
    T &operator[](int index) { return items_[Checked(index, false)]; }
    const std::vector<T> &Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    size_t Checked(int index, bool allowEnd) const {
        int limit = allowEnd ? Count() : Count() - 1;
        if (index < 0 || index > limit)
            throw std::out_of_range("PList index out of range");
        return static_cast<size_t>(index);
    }
    void Raise(const Signal<PList<T> &, const PListEventArgs<T> &> &signal, const T &item, int index) {
        if (!signal.Empty())
            signal.Invoke(*this, PListEventArgs<T>{item, index});
    }

    std::vector<T> items_;
};

} // namespace game
