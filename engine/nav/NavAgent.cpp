#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

constexpr int kMaxPath = 256; // polygons in one agent's corridor
constexpr int kMaxCorners = kMaxPath + 2;
constexpr float kTiny = 1.0e-5f;
constexpr float kNearCorner = 0.01f; // the corridor drops corners this close to the agent (flat distance)
constexpr float kDegPerRad = 57.29577951308232f;

float Length(const glm::vec3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float FlatLength(const glm::vec3 &v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Bearing in (-180, 180] clockwise from +z of a ground direction.
float Bearing(float x, float z) { return std::atan2(x, z) * kDegPerRad; }

glm::quat YawRotation(float degrees) { return glm::angleAxis(degrees / kDegPerRad, glm::vec3(0.0f, 1.0f, 0.0f)); }

// Signed smallest turn from one bearing to another, in (-180, 180].
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

} // namespace

NavAgent::NavAgent(std::shared_ptr<NavMesh> mesh, const glm::vec3 &position)
    : corridor_(std::make_unique<dtPathCorridor>()), cornerVerts_(size_t(kMaxCorners) * 3),
      cornerFlags_(size_t(kMaxCorners)), cornerPolys_(size_t(kMaxCorners)) {
    corridor_->init(kMaxPath);
    position_ = position;
    destination_ = position;
    SetNavMesh(std::move(mesh));
}

NavAgent::~NavAgent() = default;

void NavAgent::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    mesh_ = std::move(mesh);
    endPoly_ = heightPoly_ = 0; // polygon ids of another mesh mean other polygons
    endFound_ = flat_ = false;
    hasPath_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    Place(position_);
}

glm::vec3 NavAgent::Extents() const {
    const bool set = searchExtents.x > 0.0f && searchExtents.y > 0.0f && searchExtents.z > 0.0f;
    return set ? searchExtents : mesh_->SearchExtents();
}

bool NavAgent::Place(const glm::vec3 &position) {
    CorridorChanged();
    onMesh_ = false;
    velocity_ = desiredVelocity_ = glm::vec3(0.0f);
    if (!mesh_ || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        position_ = position;
        return false;
    }
    glm::vec3 nearest;
    const dtPolyRef ref = mesh_->FindNearest(position, Extents(), nearest);
    if (ref == 0) {
        position_ = position;
        return false;
    }
    corridor_->reset(ref, &nearest.x);
    position_ = nearest;
    onMesh_ = true;
    return true;
}

bool NavAgent::Warp(const glm::vec3 &position) {
    hasPath_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    const bool placed = Place(position);
    destination_ = position_;
    return placed;
}

bool NavAgent::Teleport(const glm::vec3 &position) {
    const bool hadPath = hasPath_;
    const glm::vec3 target = destination_;
    hasPath_ = false;
    if (!Place(position)) {
        return false;
    }
    if (hadPath && !PlanTo(target)) {
        destination_ = target;
    }
    return true;
}

void NavAgent::ResetPath() {
    hasPath_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    CorridorChanged();
    if (onMesh_) {
        corridor_->reset(corridor_->getFirstPoly(), &position_.x);
    }
}

bool NavAgent::SetDestination(const glm::vec3 &target) {
    if (!onMesh_) {
        Debug::LogError("NavAgent: SetDestination needs an agent placed on a navigation mesh");
        return false;
    }
    return PlanTo(target);
}

bool NavAgent::PlanTo(const glm::vec3 &target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        return false;
    }
    glm::vec3 end;
    const dtPolyRef endRef = mesh_->FindNearest(target, Extents(), end);
    if (endRef == 0) {
        return false;
    }
    dtNavMeshQuery *query = mesh_->detourQuery();
    dtPolyRef polys[kMaxPath];
    int npolys = 0;
    const dtStatus status = query->findPath(corridor_->getFirstPoly(), endRef, &position_.x, &end.x,
                                            &mesh_->detourFilter(), polys, &npolys, kMaxPath);
    if (dtStatusFailed(status) || npolys == 0) {
        return false;
    }
    glm::vec3 goal = end;
    const bool complete = polys[npolys - 1] == endRef;
    if (!complete) {
        query->closestPointOnPoly(polys[npolys - 1], &end.x, &goal.x, nullptr);
    }
    corridor_->setCorridor(&goal.x, polys, npolys);
    CorridorChanged();
    destination_ = end;
    hasPath_ = true;
    pathStatus_ = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavAgent::ClampedEnd(glm::vec3 &end) const {
    const dtPolyRef last = corridor_->getLastPoly();
    const float *target = corridor_->getTarget();
    if (last != endPoly_ || std::memcmp(target, &endTarget_.x, sizeof(float) * 3) != 0) {
        endPoly_ = last;
        std::memcpy(&endTarget_.x, target, sizeof(float) * 3);
        endFound_ = dtStatusSucceed(mesh_->detourQuery()->closestPointOnPolyBoundary(last, target, &endClamped_.x));
    }
    end = endClamped_;
    return endFound_;
}

int NavAgent::FindCorners() const {
    if (!hasPath_ || !onMesh_) {
        return 0;
    }
    if (corridor_->getPathCount() == 1) {
        // Within one polygon the way is straight: the search would give the agent's own spot, which the corridor
        // drops as too near, and the end clamped onto the polygon, dropped too when that near.
        glm::vec3 end;
        if (!ClampedEnd(end)) {
            return 0;
        }
        const float *p = corridor_->getPos();
        const float dx = p[0] - end.x;
        const float dz = p[2] - end.z;
        if (!(dx * dx + dz * dz > kNearCorner * kNearCorner)) {
            return 0;
        }
        cornerVerts_[0] = end.x;
        cornerVerts_[1] = end.y;
        cornerVerts_[2] = end.z;
        cornerFlags_[0] = DT_STRAIGHTPATH_END;
        cornerPolys_[0] = 0;
        return 1;
    }
    return corridor_->findCorners(cornerVerts_.data(), cornerFlags_.data(), cornerPolys_.data(), kMaxCorners,
                                  mesh_->detourQuery(), &mesh_->detourFilter());
}

int NavAgent::Corners() const {
    if (cornerCount_ < 0) {
        const int n = FindCorners();
        cornerDistance_ = CornerDistance(n);
        cornerCount_ = n;
    }
    return cornerCount_;
}

std::vector<glm::vec3> NavAgent::PathCorners() const {
    std::vector<glm::vec3> corners;
    const int n = Corners();
    for (int i = 0; i < n; ++i) {
        corners.emplace_back(cornerVerts_[3 * i], cornerVerts_[3 * i + 1], cornerVerts_[3 * i + 2]);
    }
    return corners;
}

float NavAgent::remainingDistance() const {
    if (!hasPath_ || !onMesh_) {
        return std::numeric_limits<float>::infinity();
    }
    Corners();
    return cornerDistance_;
}

float NavAgent::CornerDistance(int n) const {
    float total = 0.0f;
    glm::vec3 from = position_;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 corner(cornerVerts_[3 * i], cornerVerts_[3 * i + 1], cornerVerts_[3 * i + 2]);
        total += Length(corner - from);
        from = corner;
    }
    return total;
}

glm::vec3 NavAgent::steeringTarget() const {
    if (Corners() == 0) {
        return position_;
    }
    return {cornerVerts_[0], cornerVerts_[1], cornerVerts_[2]};
}

bool NavAgent::MoveCorridor(const glm::vec3 &to) {
    float before[3];
    std::memcpy(before, corridor_->getPos(), sizeof before);
    const int count = corridor_->getPathCount();
    dtPolyRef polys[kMaxPath];
    std::memcpy(polys, corridor_->getPath(), sizeof(dtPolyRef) * size_t(count));
    if (!MoveInsideFirstPolygon(to, polys, count)) {
        corridor_->movePosition(&to.x, mesh_->detourQuery(), &mesh_->detourFilter());
    }
    const float *p = corridor_->getPos();
    position_ = {p[0], p[1], p[2]};
    if (std::memcmp(before, p, sizeof before) == 0 && count == corridor_->getPathCount() &&
        std::memcmp(polys, corridor_->getPath(), sizeof(dtPolyRef) * size_t(count)) == 0) {
        return false;
    }
    CorridorChanged();
    return true;
}

bool NavAgent::MoveInsideFirstPolygon(const glm::vec3 &to, const dtPolyRef *polys, int count) {
    const dtPolyRef first = polys[0];
    for (int i = 1; i < count; ++i) {
        if (polys[i] == first) {
            return false; // a corridor back through its first polygon is cut short by the full move
        }
    }
    const dtMeshTile *tile = nullptr;
    const dtPoly *poly = nullptr;
    if (dtStatusFailed(mesh_->detourMesh()->getTileAndPolyByRef(first, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND) {
        return false;
    }
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int nverts = poly->vertCount;
    for (int i = 0; i < nverts; ++i) {
        std::memcpy(&verts[3 * i], &tile->verts[3 * poly->verts[i]], sizeof(float) * 3);
    }
    if (!dtPointInPolygon(&to.x, verts, nverts)) {
        return false;
    }
    float height = corridor_->getPos()[1];
    if (!FlatHeight(first, *tile, *poly, height)) {
        // Keeps the height where the polygon has none to give, as the full move does.
        mesh_->detourQuery()->getPolyHeight(first, &to.x, &height);
    }
    const float at[3] = {to.x, height, to.z};
    float target[3];
    std::memcpy(target, corridor_->getTarget(), sizeof target);
    corridor_->reset(first, at); // the corridor takes a new position only this way; the polygons go back at once
    corridor_->setCorridor(target, polys, count);
    return true;
}

bool NavAgent::FlatHeight(dtPolyRef ref, const dtMeshTile &tile, const dtPoly &poly, float &height) {
    if (ref != heightPoly_) {
        heightPoly_ = ref;
        flat_ = false;
        if (tile.detailMeshes && tile.detailVerts) {
            const float y = tile.verts[3 * poly.verts[0] + 1];
            // Heights between corners at one height are that height, bit for bit, unless it is a zero (whose
            // sign the sums may flip).
            bool flat = y != 0.0f && std::isfinite(y);
            for (int i = 1; flat && i < poly.vertCount; ++i) {
                flat = tile.verts[3 * poly.verts[i] + 1] == y;
            }
            const dtPolyDetail &detail = tile.detailMeshes[&poly - tile.polys];
            for (unsigned i = 0; flat && i < detail.vertCount; ++i) {
                flat = tile.detailVerts[3 * (detail.vertBase + i) + 1] == y;
            }
            flat_ = flat;
            flatHeight_ = y;
        }
    }
    if (flat_) {
        height = flatHeight_;
    }
    return flat_;
}

void NavAgent::SetRotation(const glm::quat &rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    if (FlatLength(forward) > kTiny) {
        rotation_ = YawRotation(Bearing(forward.x, forward.z));
    }
}

float NavAgent::yaw() const {
    const glm::vec3 forward = rotation_ * glm::vec3(0.0f, 0.0f, 1.0f);
    const float b = Bearing(forward.x, forward.z);
    return b < 0.0f ? b + 360.0f : b;
}

void NavAgent::Step(float dt) {
    turned_ = false;
    if (!(dt > 0.0f) || !onMesh_) {
        return;
    }

    // What the path asks for: toward the next corner at top speed, slowing ahead of the end so the agent stops on
    // it. Braking aims at the end itself rather than at the stopping distance, so the agent comes to rest strictly
    // inside the stopping distance and an arrival check of "remaining < stopping" is met.
    desiredVelocity_ = glm::vec3(0.0f);
    float toEnd = 0.0f; // straight distance to the path's end when the next corner is the end
    bool nextIsEnd = false;
    const int ncorners = Corners();
    if (hasPath_ && ncorners == 0) {
        // Within a hair of the end (Detour drops corners that close): settle on it exactly. Once settling moves
        // nothing, it would move nothing again until the corridor changes.
        if (!settled_) {
            const float *target = corridor_->getTarget();
            settled_ = !MoveCorridor({target[0], target[1], target[2]});
        }
        velocity_ = glm::vec3(0.0f);
        return;
    }
    if (hasPath_ && !isStopped && ncorners > 0) {
        const float remaining = cornerDistance_;
        const glm::vec3 corner(cornerVerts_[0], cornerVerts_[1], cornerVerts_[2]);
        glm::vec3 dir = corner - position_;
        dir.y = 0.0f;
        const float flat = FlatLength(dir);
        nextIsEnd = (cornerFlags_[0] & DT_STRAIGHTPATH_END) != 0;
        toEnd = flat;
        if (remaining > stoppingDistance && flat > kTiny) {
            float wanted = std::max(speed, 0.0f);
            if (autoBraking && acceleration > 0.0f) {
                wanted = std::min(wanted, std::sqrt(2.0f * acceleration * remaining));
            }
            desiredVelocity_ = dir / flat * wanted;
        }
    }

    const glm::vec3 change = desiredVelocity_ - velocity_;
    const float maxChange = std::max(acceleration, 0.0f) * dt;
    const float changeLength = Length(change);
    velocity_ += changeLength > maxChange ? change * (maxChange / changeLength) : change;

    // Facing turns toward where the agent wants to go (or drifts, while braking), no faster than angularSpeed.
    glm::vec3 face = FlatLength(desiredVelocity_) > kTiny ? desiredVelocity_ : velocity_;
    if (FlatLength(face) > kTiny) {
        const float current = yaw();
        const float delta = DeltaAngle(current, Bearing(face.x, face.z));
        const float maxTurn = std::max(angularSpeed, 0.0f) * dt;
        const float turn = std::clamp(delta, -maxTurn, maxTurn);
        if (std::fabs(turn) > 0.0f) {
            rotation_ = YawRotation(current + turn);
            turned_ = true;
        }
    }

    glm::vec3 step = velocity_ * dt;
    step.y = 0.0f;
    const float stepLength = FlatLength(step);
    if (stepLength <= kTiny) {
        return;
    }
    bool landed = false;
    if (hasPath_ && nextIsEnd && ncorners == 1 && stepLength >= toEnd) {
        // Do not overshoot the end: land on it and stand.
        step *= toEnd / stepLength;
        landed = true;
    }
    const glm::vec3 before = position_;
    MoveCorridor(position_ + step);
    if (landed) {
        velocity_ = glm::vec3(0.0f);
    } else {
        // Walls slide the agent; its velocity is what it really did on the ground.
        glm::vec3 moved = (position_ - before) / dt;
        velocity_.x = moved.x;
        velocity_.z = moved.z;
        velocity_.y = 0.0f;
    }
}

} // namespace engine
