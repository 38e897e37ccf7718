// An axis-aligned box in world space.
#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box given by its centre and half size.
struct Bounds {
    /// Centre of the box.
    glm::vec3 center{0.0f};
    /// Half the size on each axis.
    glm::vec3 extents{0.0f};

    /// Full size on each axis.
    glm::vec3 size() const { return extents * 2.0f; }
    /// Smallest corner.
    glm::vec3 min() const { return center - extents; }
    /// Largest corner.
    glm::vec3 max() const { return center + extents; }
    /// True when the point lies inside or on the box.
    bool Contains(const glm::vec3 &p) const {
        return glm::all(glm::lessThanEqual(min(), p)) && glm::all(glm::lessThanEqual(p, max()));
    }
    /// The point of the box nearest to `p` (p itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3 &p) const { return glm::clamp(p, min(), max()); }
    /// Builds a box from its two corners.
    static Bounds FromMinMax(const glm::vec3 &lo, const glm::vec3 &hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

} // namespace engine
