#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

void CollectActive(RectTransform &rect, std::vector<RectTransform *> &out) {
    if (!rect.gameObject().activeInHierarchy())
        return;
    out.push_back(&rect);
    for (Transform *child : rect.children()) {
        if (auto *childRect = dynamic_cast<RectTransform *>(child))
            CollectActive(*childRect, out);
    }
}

template <class T, class Call> void ForEachLive(RectTransform &rect, Call call) {
    for (T *component : rect.GetComponents<T>()) {
        if (component->isActiveAndEnabled())
            call(*component);
    }
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform &root) {
    // Parents come before their children in `tree`, so walking it backwards visits children first.
    std::vector<RectTransform *> tree;
    CollectActive(root, tree);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        ForEachLive<LayoutGroup>(**it, [](LayoutGroup &g) { g.CalculateLayoutInputHorizontal(); });
    }
    for (RectTransform *rect : tree) {
        ForEachLive<ContentSizeFitter>(*rect, [](ContentSizeFitter &f) { f.SetLayoutHorizontal(); });
        ForEachLive<LayoutGroup>(*rect, [](LayoutGroup &g) { g.SetLayoutHorizontal(); });
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        ForEachLive<LayoutGroup>(**it, [](LayoutGroup &g) { g.CalculateLayoutInputVertical(); });
    }
    for (RectTransform *rect : tree) {
        ForEachLive<ContentSizeFitter>(*rect, [](ContentSizeFitter &f) { f.SetLayoutVertical(); });
        ForEachLive<LayoutGroup>(*rect, [](LayoutGroup &g) { g.SetLayoutVertical(); });
    }
}

} // namespace engine
