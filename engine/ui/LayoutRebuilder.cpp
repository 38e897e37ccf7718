#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The live layout parts of one element.
struct LayoutNode {
    std::vector<LayoutGroup *> groups;
    std::vector<ContentSizeFitter *> fitters;
};

// Elements with layout parts, parents before their children; `rect` is active in the hierarchy. Runs for every
// canvas every frame: most elements have no layout part and are passed by two look-ups.
void Collect(RectTransform &rect, std::vector<LayoutNode> &out) {
    GameObject &go = rect.gameObject();
    if (go.GetComponent<LayoutGroup>() || go.GetComponent<ContentSizeFitter>()) {
        LayoutNode node;
        for (Component *component : go.GetAllComponents()) {
            auto *behaviour = ComponentCast<Behaviour>(component);
            if (!behaviour || !behaviour->isActiveAndEnabled())
                continue;
            if (auto *group = ComponentCast<LayoutGroup>(behaviour))
                node.groups.push_back(group);
            else if (auto *fitter = ComponentCast<ContentSizeFitter>(behaviour))
                node.fitters.push_back(fitter);
        }
        if (!node.groups.empty() || !node.fitters.empty())
            out.push_back(std::move(node));
    }
    for (Transform *child : rect.children()) {
        auto *childRect = ComponentCast<RectTransform>(child);
        if (childRect && child->gameObject().activeSelf())
            Collect(*childRect, out);
    }
}

// A root's walk as last collected. It holds while no behaviour anywhere went live or dark and no parent link or
// sibling order changed: the live layout parts below the root are then the same ones, in the same order.
struct Walk {
    Ref<RectTransform> root;
    uint64_t parents = 0;
    uint64_t live = 0;
    std::shared_ptr<const std::vector<LayoutNode>> nodes;
};

std::vector<Walk> &Walks() {
    static auto *walks = new std::vector<Walk>;
    return *walks;
}

std::shared_ptr<const std::vector<LayoutNode>> NodesBelow(RectTransform &root) {
    const uint64_t parents = Transform::parentChanges();
    const uint64_t live = Lifecycle::LiveChanges();
    auto &walks = Walks();
    auto found = std::find_if(walks.begin(), walks.end(), [&](const Walk &w) { return w.root.Get() == &root; });
    if (found != walks.end() && found->parents == parents && found->live == live)
        return found->nodes;
    auto nodes = std::make_shared<std::vector<LayoutNode>>();
    if (root.gameObject().activeInHierarchy())
        Collect(root, *nodes);
    if (found == walks.end()) {
        // Roots that are gone leave first.
        walks.erase(std::remove_if(walks.begin(), walks.end(), [](const Walk &w) { return !w.root; }), walks.end());
        walks.push_back({Ref<RectTransform>(&root), parents, live, nodes});
    } else {
        *found = {Ref<RectTransform>(&root), parents, live, nodes};
    }
    return nodes;
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform &root) {
    // Held here: a layout part that rebuilds this root again meanwhile replaces the cached walk, not this one.
    const std::shared_ptr<const std::vector<LayoutNode>> walk = NodesBelow(root);
    const std::vector<LayoutNode> &nodes = *walk;
    // Walking the list backwards visits children before their parents.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (LayoutGroup *group : it->groups)
            group->CalculateLayoutInputHorizontal();
    }
    for (const LayoutNode &node : nodes) {
        for (ContentSizeFitter *fitter : node.fitters)
            fitter->SetLayoutHorizontal();
        for (LayoutGroup *group : node.groups)
            group->SetLayoutHorizontal();
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (LayoutGroup *group : it->groups)
            group->CalculateLayoutInputVertical();
    }
    for (const LayoutNode &node : nodes) {
        for (ContentSizeFitter *fitter : node.fitters)
            fitter->SetLayoutVertical();
        for (LayoutGroup *group : node.groups)
            group->SetLayoutVertical();
    }
}

} // namespace engine
