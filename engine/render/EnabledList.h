// The list of enabled components of one kind that the renderer walks each frame.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Components of type T in the order they were enabled; each keeps its own `listed` flag.
template <class T> class EnabledList {
  public:
    static std::vector<T *> &Items() {
        static std::vector<T *> items;
        return items;
    }
    static void Add(T *item, bool &listed) {
        if (listed)
            return;
        Items().push_back(item);
        listed = true;
    }
    static void Remove(T *item, bool &listed) {
        if (!listed)
            return;
        auto &items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        listed = false;
    }
};

} // namespace engine
