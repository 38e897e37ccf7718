// One shown entry of a recycling list view: which index it shows and where it sits against the snap point.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class ListView;

/// Marks an object made from a list view's item template; the list sets its index each time it shows it.
class ListViewItem : public Behaviour {
  public:
    /// The index of the entry shown (-1 while pooled).
    int64_t itemIndex() const { return index_; }
    /// The name of the template it was made from.
    const std::string &templateName() const { return templateName_; }
    /// True while the object is handed out for the first time, so the provider can set it up once.
    bool firstUse() const { return firstUse_; }
    /// Distance along the list from the item's snap point to the view's snap point (after ListView::UpdateSnapData;
    /// positive further down or right).
    float distanceToSnapCenter() const { return distance_; }
    /// The list that made it, or null.
    ListView *owner() const;

  private:
    friend class ListView;
    int64_t index_ = -1;
    std::string templateName_;
    bool firstUse_ = true;
    float distance_ = 0.0f;
    Ref<ListView> owner_;
};

} // namespace engine
