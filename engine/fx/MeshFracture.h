// Shatters an object into loose fragments that fly apart as rigid bodies and vanish after a while.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// How one shatter pushes its fragments.
struct FractureBlast {
    Vector3 direction{0.0f, 0.0f, 1.0f}; ///< Where the fragments are driven (normalised here).
    float force = 3.0f;                  ///< Impulse given to each fragment along the direction.
    float radius = 0.2f;                 ///< Reach of the outward push of a self-explosion, from the centre.
    bool selfExplode = false;            ///< Also pushes fragments outward from the centre, weaker with distance.
};

/// The fracture effect (one shared instance in a stage): hides an object and puts fragments in its place.
/// Fragments are boxes filling the object's collider bounds, each a Rigidbody with a BoxCollider; drawing their
/// pieces of the model comes with the renderer.
class MeshFracture : public Behaviour {
  public:
    const char *TypeName() const override { return "MeshFracture"; }

    /// Moves the effect to the centre of the target's colliders, hides the target and scatters `fragments`
    /// pieces (1 to maxFragments); returns the pieces made.
    std::vector<Ref<GameObject>> Shatter(GameObject &target, int fragments, const FractureBlast &blast);

    float fragmentMass = 0.1f;     ///< Mass of one fragment.
    float fragmentLifetime = 3.0f; ///< Seconds of game time before a fragment is destroyed.
    int maxFragments = 64;         ///< Most fragments of one shatter.

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("fragmentMass", fragmentMass);
        f("fragmentLifetime", fragmentLifetime);
        f("maxFragments", maxFragments);
    }
};

} // namespace engine
