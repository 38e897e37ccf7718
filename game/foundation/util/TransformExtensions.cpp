/*
 * Places transforms and searches the tree below one. The axis setters share a single read, change
 * and write-back step. Both visitor searches take a function that returns a hit or null, and stop
 * at the first accepted hit; one walks level by level with a queue, the other goes deep first with
 * a stack. GetChildByName recurses on its own and does not use them.
 */
#include "game/foundation/util/TransformExtensions.h"

#include <vector>

namespace game {

void TransformExtensions::InitTransformLocal(engine::Transform &node) {
    node.SetLocalPosition(engine::Vector3(0.f));
    node.SetLocalScale(engine::Vector3(1.f));
    // The scalar part comes first, so this is the identity rotation.
    node.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
}

// Reads and writes in the same space, so the other two coordinates keep their values: axis 1 with
// value 5 turns (1, 2, 3) into (1, 5, 3).
void TransformExtensions::SetCoordinate(engine::Transform &node, int axis, float value, bool world) {
    engine::Vector3 p = world ? node.position() : node.localPosition();
    p[axis] = value;
    if (world) {
        node.SetPosition(p);
    } else {
        node.SetLocalPosition(p);
    }
}

void TransformExtensions::SetPositionX(engine::Transform &node, float value) { SetCoordinate(node, 0, value, true); }
void TransformExtensions::SetPositionY(engine::Transform &node, float value) { SetCoordinate(node, 1, value, true); }
void TransformExtensions::SetPositionZ(engine::Transform &node, float value) { SetCoordinate(node, 2, value, true); }
void TransformExtensions::SetLocalPositionX(engine::Transform &node, float value) {
    SetCoordinate(node, 0, value, false);
}
void TransformExtensions::SetLocalPositionY(engine::Transform &node, float value) {
    SetCoordinate(node, 1, value, false);
}
void TransformExtensions::SetLocalPositionZ(engine::Transform &node, float value) {
    SetCoordinate(node, 2, value, false);
}

engine::Transform *TransformExtensions::BFSVisit(engine::Transform &root, const Visit &visit,
                                                 std::string_view parameter, engine::Transform *fail) {
    // A result equal to `fail` counts as a miss, so the search goes on past it.
    auto hit = [&](engine::Transform &node) {
        engine::Transform *r = visit(node, parameter);
        return r && r != fail ? r : nullptr;
    };
    // The loop below tests nodes as it queues them, as children of another node, so the root needs
    // its own test here.
    if (engine::Transform *r = hit(root))
        return r;
    std::deque<engine::Transform *> queue{&root};
    while (!queue.empty()) {
        engine::Transform *node = queue.front();
        queue.pop_front();
        for (engine::Transform *child : node->children()) {
            if (engine::Transform *r = hit(*child))
                return r;
            queue.push_back(child);
        }
    }
    return fail;
}

engine::Transform *TransformExtensions::DFSVisit(engine::Transform &root, const Visit &visit,
                                                 std::string_view parameter, engine::Transform *fail) {
    std::vector<engine::Transform *> stack{&root};
    while (!stack.empty()) {
        engine::Transform *node = stack.back();
        stack.pop_back();
        engine::Transform *r = visit(*node, parameter);
        if (r && r != fail)
            return r;
        const auto &children = node->children();
        // Pushed in reverse because the stack pops the last entry first: for children A and B, A
        // ends on top, and its whole subtree is visited before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return fail;
}

engine::Transform *TransformExtensions::ByName(engine::Transform &node, std::string_view name) {
    return node.gameObject().name() == name ? &node : nullptr;
}

engine::Transform *TransformExtensions::FindChild_ByTag(engine::Transform &node, std::string_view tag) {
    return BFSVisit(
        node, [](engine::Transform &n, std::string_view t) { return n.gameObject().CompareTag(t) ? &n : nullptr; },
        tag);
}

engine::Transform *TransformExtensions::GetChildByName(engine::Transform &node, std::string_view name,
                                                       bool /*recursive*/, bool includeInactive) {
    for (engine::Transform *child : node.children()) {
        if (!includeInactive && !node.gameObject().activeSelf())
            continue;
        if (child->gameObject().name() == name)
            return child;
        // A child's subtree is searched before its next sibling, so a deeper match under the first
        // child wins over a second child of that name. The starting node's own name is not
        // compared.
        if (engine::Transform *hit = GetChildByName(*child, name, true, true))
            return hit;
    }
    return nullptr;
}

} // namespace game
