// Fades and locks a whole subtree of the interface.
#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Multiplies the alpha of its subtree and can make it non-interactable or let hits pass through it.
class CanvasGroup : public Component {
  public:
    /// Multiplies the alpha of every graphic below.
    float alpha = 1.0f;
    /// When false, nothing below reacts to the pointer.
    bool interactable = true;
    /// When false, hits pass through everything below.
    bool blocksRaycasts = true;
    /// When true, groups above this one are not applied.
    bool ignoreParentGroups = false;

    /// Product of the alphas of the groups on this object and above it.
    static float AlphaFor(const GameObject &object);
    /// False when a group on this object or above it is not interactable.
    static bool InteractableFor(const GameObject &object);
    /// False when a group on this object or above it lets hits pass.
    static bool BlocksRaycastsFor(const GameObject &object);

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("alpha", alpha);
        f("interactable", interactable);
        f("blocksRaycasts", blocksRaycasts);
        f("ignoreParentGroups", ignoreParentGroups);
    }
};

} // namespace engine
