#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The live layout parts of one element.
struct LayoutNode {
    RectTransform *rect = nullptr;
    std::vector<LayoutGroup *> groups;
    std::vector<ContentSizeFitter *> fitters;
};

// A part of an element that tells layout its sizes, sorted by what it reads.
struct SizePart {
    // Held by a reference that sees the part freed: a disabled part can be destroyed without anything going dark.
    Ref<Component> component;
    const Behaviour *behaviour = nullptr;
    const Text *text = nullptr;
    const LayoutElement *element = nullptr;
    // Any other kind (a layout element's override values included): its sizes are asked.
    ILayoutElement *other = nullptr;
};

// A rect whose placement a pass reads, with the size parts of its object when the pass asks for its sizes.
struct Watched {
    const RectTransform *rect = nullptr;
    std::vector<SizePart> parts;
};

// The elements with layout parts below a root, parents before their children, and every rect a pass over them reads:
// their rects and those above them (whose sizes give theirs), and the children the groups place.
struct Tree {
    std::vector<LayoutNode> nodes;
    std::vector<Watched> watched;
};

std::vector<SizePart> SizePartsOf(const RectTransform &rect) {
    std::vector<SizePart> parts;
    for (Component *component : rect.gameObject().GetAllComponents()) {
        auto *element = ComponentCast<ILayoutElement>(component);
        if (!element)
            continue;
        SizePart part;
        part.component = component;
        part.behaviour = ComponentCast<Behaviour>(component);
        part.text = ComponentCast<Text>(component);
        part.element = ComponentCast<LayoutElement>(component);
        // A group's sizes come from its children, which are watched themselves.
        if (!part.text && !ComponentCast<LayoutGroup>(component))
            part.other = element;
        parts.push_back(part);
    }
    return parts;
}

// `rect` is active in the hierarchy; `above` is the chain of rects from the root down to its parent. Most elements
// have no layout part and are passed by two look-ups.
void Collect(RectTransform &rect, std::vector<RectTransform *> &above, Tree &out) {
    GameObject &go = rect.gameObject();
    if (go.GetComponent<LayoutGroup>() || go.GetComponent<ContentSizeFitter>()) {
        LayoutNode node;
        node.rect = &rect;
        for (Component *component : go.GetAllComponents()) {
            auto *behaviour = ComponentCast<Behaviour>(component);
            if (!behaviour || !behaviour->isActiveAndEnabled())
                continue;
            if (auto *group = ComponentCast<LayoutGroup>(behaviour))
                node.groups.push_back(group);
            else if (auto *fitter = ComponentCast<ContentSizeFitter>(behaviour))
                node.fitters.push_back(fitter);
        }
        if (!node.groups.empty() || !node.fitters.empty()) {
            // The rects above, not yet watched: the watch list keeps them in walk order, so a seen one is last.
            for (RectTransform *up : above) {
                const bool seen =
                    std::any_of(out.watched.begin(), out.watched.end(), [&](const Watched &w) { return w.rect == up; });
                if (!seen)
                    out.watched.push_back({up, {}});
            }
            out.watched.push_back({&rect, SizePartsOf(rect)});
            if (!node.groups.empty()) {
                for (Transform *child : rect.children()) {
                    if (auto *childRect = ComponentCast<RectTransform>(child))
                        out.watched.push_back({childRect, SizePartsOf(*childRect)});
                }
            }
            out.nodes.push_back(std::move(node));
        }
    }
    above.push_back(&rect);
    for (Transform *child : rect.children()) {
        auto *childRect = ComponentCast<RectTransform>(child);
        if (childRect && child->gameObject().activeSelf())
            Collect(*childRect, above, out);
    }
    above.pop_back();
}

void AddRect(const RectTransform &rect, LayoutInputs &in) {
    in.Add(&rect);
    in.Add(rect.gameObject().activeSelf());
    in.Add(rect.anchorMin());
    in.Add(rect.anchorMax());
    in.Add(rect.pivot());
    in.Add(rect.sizeDelta());
    in.Add(Vector2(rect.localPosition()));
}

void AddSizePart(const SizePart &part, LayoutInputs &in) {
    in.Add(part.component.Get());
    if (!part.component)
        return;
    in.Add(!part.behaviour || part.behaviour->isActiveAndEnabled());
    if (const Text *text = part.text) {
        in.Add(text->text());
        in.Add(text->font());
        in.Add(text->fontSize);
        in.Add(text->lineSpacing);
        in.Add(text->alignment);
        in.Add(text->horizontalOverflow);
        in.Add(text->verticalOverflow);
        in.Add(text->resizeTextForBestFit);
        in.Add(text->resizeTextMinSize);
        in.Add(text->resizeTextMaxSize);
        in.Add(text->language);
    } else if (ILayoutElement *other = part.other) {
        if (part.element)
            in.Add(part.element->ignoreLayout);
        in.Add(other->minWidth());
        in.Add(other->preferredWidth());
        in.Add(other->flexibleWidth());
        in.Add(other->minHeight());
        in.Add(other->preferredHeight());
        in.Add(other->flexibleHeight());
        in.Add(other->layoutPriority());
    }
}

// Everything a pass over `tree` reads, in a fixed order.
void ReadInputs(const RectTransform &root, const Tree &tree, LayoutInputs &in) {
    in.Clear();
    // The root's own rect sits in its parents' rects.
    for (const Transform *t = root.parent(); t; t = t->parent()) {
        if (const auto *rect = ComponentCast<const RectTransform>(t))
            AddRect(*rect, in);
    }
    AddRect(root, in);
    for (const Watched &w : tree.watched) {
        AddRect(*w.rect, in);
        for (const SizePart &part : w.parts)
            AddSizePart(part, in);
    }
    for (const LayoutNode &node : tree.nodes) {
        for (const LayoutGroup *group : node.groups) {
            in.Add(group);
            group->AddLayoutInputs(in);
        }
        for (const ContentSizeFitter *fitter : node.fitters) {
            in.Add(fitter);
            in.Add(fitter->horizontalFit);
            in.Add(fitter->verticalFit);
        }
    }
}

// A root's walk as last collected, and what its last pass started from. The walk holds while no behaviour anywhere
// went live or dark and no parent link or sibling order changed: the live layout parts below the root are then the
// same ones, in the same order.
struct Walk {
    Ref<RectTransform> root;
    uint64_t parents = 0;
    uint64_t live = 0;
    std::shared_ptr<const Tree> tree;
    LayoutInputs seen;
    // The last pass wrote nothing it reads: another pass over the same inputs would place everything the same way.
    bool settled = false;
};

std::vector<Walk> &Walks() {
    static auto *walks = new std::vector<Walk>;
    return *walks;
}

Walk *FindWalk(const RectTransform &root) {
    auto &walks = Walks();
    auto found = std::find_if(walks.begin(), walks.end(), [&](const Walk &w) { return w.root.Get() == &root; });
    return found == walks.end() ? nullptr : &*found;
}

Walk &WalkOf(RectTransform &root) {
    const uint64_t parents = Transform::parentChanges();
    const uint64_t live = Lifecycle::LiveChanges();
    Walk *walk = FindWalk(root);
    if (walk && walk->tree && walk->parents == parents && walk->live == live)
        return *walk;
    auto tree = std::make_shared<Tree>();
    if (root.gameObject().activeInHierarchy()) {
        std::vector<RectTransform *> above;
        Collect(root, above, *tree);
    }
    if (!walk) {
        auto &walks = Walks();
        // Roots that are gone leave first.
        walks.erase(std::remove_if(walks.begin(), walks.end(), [](const Walk &w) { return !w.root; }), walks.end());
        walk = &walks.emplace_back();
        walk->root = Ref<RectTransform>(&root);
    }
    walk->parents = parents;
    walk->live = live;
    walk->tree = std::move(tree);
    return *walk;
}

void Run(const std::vector<LayoutNode> &nodes) {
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

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform &root) {
    // Held here: a layout part that rebuilds this root again meanwhile replaces the cached walk, not this one.
    const std::shared_ptr<const Tree> tree = WalkOf(root).tree;
    Run(tree->nodes);
}

bool LayoutRebuilder::RebuildLayoutIfChanged(RectTransform &root) {
    Walk &walk = WalkOf(root);
    const std::shared_ptr<const Tree> tree = walk.tree;
    static auto *now = new LayoutInputs;
    ReadInputs(root, *tree, *now);
    if (walk.settled && *now == walk.seen)
        return false;
    std::swap(walk.seen, *now);
    Run(tree->nodes);
    // Found again: a layout part may have rebuilt another root meanwhile, which can move the list of walks.
    if (Walk *after = FindWalk(root); after && after->tree == tree) {
        ReadInputs(root, *tree, *now);
        after->settled = *now == after->seen;
    }
    return true;
}

} // namespace engine
