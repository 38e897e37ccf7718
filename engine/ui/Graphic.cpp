/*
 * Finds the canvas and the canvas groups a graphic sits under, and turns them into the colour to
 * draw. Both lookups are kept in mutable fields next to two global change counts and are redone
 * once either count differs. EffectiveColor walks the cached group chain from the nearest level
 * up.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform &Graphic::rectTransform() {
    if (auto *rect = ComponentCast<RectTransform>(&transform()))
        return *rect;
    return gameObject().AddComponent<RectTransform>();
}

Canvas *Graphic::canvas() const {
    const uint64_t parents = Transform::parentChanges();
    const uint64_t attached = typecast::AttachChanges(typecast::IdOfType<Canvas>());
    // The stored counts begin as all ones, so the first call searches. A null result is not
    // trusted to the cache: the return below searches again on each call.
    if (parents != canvasParents_ || attached != canvasAttached_) {
        canvas_ = GetComponentInParent<Canvas>();
        canvasParents_ = parents;
        canvasAttached_ = attached;
    }
    // A canvas destroyed but not yet freed (its object is on its way out) no longer counts.
    return canvas_ && !canvas_->IsDestroyed() ? canvas_ : GetComponentInParent<Canvas>();
}

const std::vector<Graphic::GroupLink> &Graphic::GroupChain() const {
    const uint64_t parents = Transform::parentChanges();
    const uint64_t attached = typecast::AttachChanges(typecast::IdOfType<CanvasGroup>());
    if (parents == groupsParents_ && attached == groupsAttached_)
        return groups_;
    groups_.clear();
    int level = 0;
    for (const Transform *t = &transform(); t; t = t->parent(), ++level) {
        for (const CanvasGroup *group : t->gameObject().GetComponents<CanvasGroup>())
            groups_.push_back({group, level});
    }
    groupsParents_ = parents;
    groupsAttached_ = attached;
    return groups_;
}

uint64_t Graphic::NextStamp() {
    static uint64_t next = 0;
    return ++next;
}

Color Graphic::EffectiveColor() const {
    Color tint = color * stateTint;
    // As CanvasGroup::AlphaFor: every group of a level counts, and a level with a group that ignores its parents
    // is the last.
    float alpha = 1.0f;
    bool stop = false;
    int level = 0;
    for (const GroupLink &link : GroupChain()) {
        // A stop takes effect only where the level changes, so groups on one object all count:
        // alphas 0.5 and 0.8 on level 0, the first ignoring its parents, give 0.4 and leave level
        // 1 out.
        if (link.level != level) {
            if (stop)
                break;
            level = link.level;
        }
        if (link.group->IsDestroyed())
            continue;
        alpha *= link.group->alpha;
        stop = stop || link.group->ignoreParentGroups;
    }
    tint.a *= alpha;
    return tint;
}

} // namespace engine
