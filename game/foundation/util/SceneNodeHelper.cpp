/*
 * Searches a node tree by name or path, and attaches nodes under a parent with a neutral local
 * placement.
 */
#include "game/foundation/util/SceneNodeHelper.h"

namespace game::PWFrameWork {

engine::Transform *SceneNodeHelper::FindTheChildNode(engine::GameObject &parent, std::string_view name) {
    if (engine::Transform *hit = parent.transform().Find(name))
        return hit;
    // Reached only when the lookup on this parent failed, so a match at this level beats one
    // deeper down.
    for (engine::Transform *child : parent.transform().children()) {
        if (engine::Transform *hit = FindTheChildNode(child->gameObject(), name))
            return hit;
    }
    return nullptr;
}

void SceneNodeHelper::AddChildNodeToParentNode(engine::Transform &parent, engine::Transform &child) {
    // Reparent first: the local values below are relative to the new parent.
    child.SetParent(&parent, false);
    child.SetLocalPosition(engine::Vector3(0.f));
    child.SetLocalScale(engine::Vector3(1.f));
    child.SetLocalEulerAngles(engine::Vector3(0.f));
}

} // namespace game::PWFrameWork
