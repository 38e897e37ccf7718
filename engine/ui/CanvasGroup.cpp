/*
 * Folds the settings of the canvas groups on an object and its parents into one answer. The walk
 * goes upwards from the object, multiplying alphas or and-ing a flag, so 1 or true results when no
 * group is met.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Visits the groups from the object up, stopping after one that ignores its parents.
template <class Visit> void ForEachGroup(const GameObject &object, Visit visit) {
    for (const Transform *t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup *group : t->gameObject().GetComponents<CanvasGroup>()) {
            visit(*group);
            stop = stop || group->ignoreParentGroups;
        }
        // Tested after the object's whole group list, so a group that ignores its parents still
        // counts, as do others beside it.
        if (stop)
            return;
    }
}

} // namespace

float CanvasGroup::AlphaFor(const GameObject &object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup &group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject &object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup &group) { interactable = interactable && group.interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject &object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup &group) { blocks = blocks && group.blocksRaycasts; });
    return blocks;
}

} // namespace engine
