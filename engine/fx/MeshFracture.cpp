/*
 * Replaces an object with a grid of box-shaped rigid bodies that fill its collider bounds and are
 * pushed by a blast. Shatter measures the target, hides it, then creates, pushes and schedules the
 * removal of each piece in one pass.
 */
#include "engine/fx/MeshFracture.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kFallbackHalfSize = 0.25f; // an object without colliders breaks as a half-unit cube
constexpr float kMinPiece = 0.01f;

// The world box around the target's active colliders (its position when it has none).
Bounds TargetBounds(GameObject &target) {
    // Until a collider has counted, lo and hi hold no real corner; merging with them would stretch
    // the box to the world origin.
    bool any = false;
    Vector3 lo(0.0f), hi(0.0f);
    for (Collider *c : target.GetComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        const Bounds b = c->bounds();
        if (b.extents == Vector3(0.0f)) {
            continue; // not in the world
        }
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    if (!any) {
        return {target.transform().position(), Vector3(kFallbackHalfSize)};
    }
    return Bounds::FromMinMax(lo, hi);
}

} // namespace

std::vector<Ref<GameObject>> MeshFracture::Shatter(GameObject &target, int fragments, const FractureBlast &blast) {
    // Must come before SetActive(false), since inactive colliders are skipped.
    const Bounds bounds = TargetBounds(target);
    transform().SetPosition(bounds.center);
    target.SetActive(false);

    const int count = std::clamp(fragments, 1, std::max(1, maxFragments));
    // The smallest cube grid that holds count pieces: 10 need 3 per axis, leaving cells empty. The
    // small subtraction stops a rounding error in the root of 27 from giving 4.
    const int perAxis = int(std::ceil(std::cbrt(double(count)) - 1e-9));
    const Vector3 cell = glm::max(bounds.size() / float(perAxis), Vector3(kMinPiece));
    const float length = glm::length(blast.direction);
    const Vector3 direction = length > 0.0f ? blast.direction / length : Vector3(0.0f);

    std::vector<Ref<GameObject>> made;
    made.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // x runs fastest, then y, then z: with 3 per axis, piece 5 sits at (2, 1, 0).
        const int x = i % perAxis, y = (i / perAxis) % perAxis, z = i / (perAxis * perAxis);
        const Vector3 at = bounds.min() + cell * (Vector3(float(x), float(y), float(z)) + 0.5f);
        GameObject &piece = GameObject::Create(fmt::format("{} fragment {}", target.name(), i));
        piece.SetLayer(target.layer());
        piece.transform().SetPosition(at);
        piece.AddComponent<BoxCollider>().SetSize(cell);
        Rigidbody &body = piece.AddComponent<Rigidbody>();
        body.SetMass(fragmentMass);
        Vector3 impulse = direction * blast.force;
        if (blast.selfExplode && blast.radius > 0.0f) {
            const Vector3 out = at - bounds.center;
            const float d = glm::length(out);
            // A piece exactly at the centre has no outward direction, and dividing by d would
            // fail.
            if (d > 0.0f && d < blast.radius) {
                // The outward push fades linearly to nothing at the radius: force 10, radius 2 and
                // distance 0.5 give 7.5.
                impulse += out / d * (blast.force * (1.0f - d / blast.radius));
            }
        }
        body.AddForce(impulse, ForceMode::Impulse);
        Object::Destroy(&piece, std::max(0.0f, fragmentLifetime));
        made.emplace_back(piece);
    }
    return made;
}

} // namespace engine
