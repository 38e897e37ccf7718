#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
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

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform &root) {
    // Walking the list backwards visits children before their parents.
    std::vector<LayoutNode> nodes;
    if (root.gameObject().activeInHierarchy())
        Collect(root, nodes);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (LayoutGroup *group : it->groups)
            group->CalculateLayoutInputHorizontal();
    }
    for (LayoutNode &node : nodes) {
        for (ContentSizeFitter *fitter : node.fitters)
            fitter->SetLayoutHorizontal();
        for (LayoutGroup *group : node.groups)
            group->SetLayoutHorizontal();
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (LayoutGroup *group : it->groups)
            group->CalculateLayoutInputVertical();
    }
    for (LayoutNode &node : nodes) {
        for (ContentSizeFitter *fitter : node.fitters)
            fitter->SetLayoutVertical();
        for (LayoutGroup *group : node.groups)
            group->SetLayoutVertical();
    }
}

} // namespace engine
