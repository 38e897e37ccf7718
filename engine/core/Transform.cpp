/*
 * Keeps local placement and the parent and child links, and works out world matrices only when
 * someone asks. Setters write local values and mark the subtree dirty; a world read then goes up
 * through the parents, refreshes what is dirty and caches it. World setters first turn their input
 * into local values through the parent's inverse. A node marked and not read since stops the
 * marking early, which makes repeated moves cheap. Re-parenting must change parent_ and the child
 * or scene root lists together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"

namespace engine {
namespace {

// Scaling the three columns of the rotation matrix applies scale first, then rotation; the
// translation fills the fourth column.
Matrix4x4 Trs(const Vector3 &p, const Quaternion &q, const Vector3 &s) {
    Matrix4x4 m = glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1.0f);
    return m;
}

// A scale axis near zero can't be divided out, so the dividend is kept: 6 / 2 gives 3, but 6 / 0
// gives 6, not infinity.
float SafeDivide(float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; }

} // namespace

Transform::~Transform() = default;

void Transform::MarkDirty() {
    // A node that ends up not notified (a subclass below it) must not sit under a notified parent: a new child.
    if (!MarkTree() && parent_)
        parent_->Unnotify();
}

bool Transform::MarkTree() {
    // Cleared even on the early return below: a change from above can alter all columns, so the
    // translation shortcut no longer holds.
    positionOnly_ = false;
    // Already dirty, flagged and counted since anyone looked, and so is every descendant: nothing to tell.
    if (notified_)
        return true;
    worldDirty_ = true;
    hasChanged.value_ = true;
    ++changeCount_;
    bool all = IsPlain();
    if (!all)
        OnTransformChanged(); // a plain transform's does nothing
    // MarkTree stands left of && so that each child is marked even after an earlier one returned
    // false.
    for (Transform *c : children_)
        all = c->MarkTree() && all;
    notified_ = all;
    return all;
}

// Tests the exact type once and caches it. A first call from a constructor would cache the wrong
// answer for a subclass, since typeid sees only the class built so far.
bool Transform::IsPlain() const {
    if (plain_ < 0)
        plain_ = typeid(*this) == typeid(Transform) ? 1 : 0;
    return plain_ == 1;
}

// Asking for the parent's matrix updates the parent first, so a dirty chain is refreshed from the
// top down. Clearing notified_ on the way lets the next change be announced again.
void Transform::UpdateWorld() const {
    if (!worldDirty_)
        return;
    if (positionOnly_) {
        // The translation column of the full product below, written the same way.
        const Vector3 &p = localPosition_;
        if (parent_) {
            // With p = (1, 2, 3) under an unrotated parent at (10, 0, 0) with scale 2, this gives
            // (12, 4, 6).
            const Matrix4x4 &m = parent_->localToWorldMatrix();
            localToWorld_[3] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * 1.0f;
        } else {
            localToWorld_[3] = glm::vec4(p, 1.0f);
        }
        positionOnly_ = false;
        worldDirty_ = false;
        notified_ = false;
        inverseStale_ = true;
        return;
    }
    Matrix4x4 local = Trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        localToWorld_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    notified_ = false;
    inverseStale_ = true;
}

const Matrix4x4 &Transform::WorldToLocal() const {
    UpdateWorld();
    if (inverseStale_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseStale_ = false;
    }
    return worldToLocal_;
}

const Matrix4x4 &Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return WorldToLocal(); }

void Transform::SetLocalPosition(const Vector3 &p) {
    // Read before MarkDirty, which sets worldDirty_ and clears positionOnly_. If something else
    // had already made the matrix stale, the full product is still owed.
    const bool onlyPosition = !worldDirty_ || positionOnly_;
    localPosition_ = p;
    MarkDirty();
    positionOnly_ = onlyPosition;
}

void Transform::SetLocalRotation(const Quaternion &q) {
    localRotation_ = Quat::Normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3 &s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::localEulerAngles() const { return Quat::ToEuler(localRotation_); }

void Transform::SetLocalEulerAngles(const Vector3 &degrees) { SetLocalRotation(Quat::Euler(degrees)); }

void Transform::SetLocalPositionAndRotation(const Vector3 &p, const Quaternion &q) {
    localPosition_ = p;
    localRotation_ = Quat::Normalize(q);
    MarkDirty();
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3 &p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// Solves parent * local = q for local: under a parent turned 90 degrees about y, a world turn of
// 120 about y is stored as 30.
void Transform::SetRotation(const Quaternion &q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }

void Transform::SetEulerAngles(const Vector3 &degrees) { SetRotation(Quat::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3 &p, const Quaternion &q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = Quat::Normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = Quat::Normalize(q);
    }
    MarkDirty();
}

// Undoing the world rotation leaves the scale on the diagonal with its sign, so a mirrored axis
// can read negative. Skew lands off the diagonal and is dropped.
Vector3 Transform::lossyScale() const {
    glm::mat3 m(localToWorldMatrix());
    glm::mat3 s = glm::transpose(glm::mat3_cast(rotation())) * m;
    return {s[0][0], s[1][1], s[2][2]};
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

void Transform::SetForward(const Vector3 &direction) {
    // This is a squared length, so directions shorter than 1e-6 are ignored.
    if (glm::dot(direction, direction) < 1e-12f)
        return;
    SetRotation(Quat::LookRotation(direction));
}

Vector3 Transform::TransformPoint(const Vector3 &p) const { return Vector3(localToWorldMatrix() * glm::vec4(p, 1)); }

Vector3 Transform::InverseTransformPoint(const Vector3 &p) const { return Vector3(WorldToLocal() * glm::vec4(p, 1)); }

Vector3 Transform::TransformDirection(const Vector3 &d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3 &d) const { return glm::inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3 &v) const { return Vector3(localToWorldMatrix() * glm::vec4(v, 0)); }

Vector3 Transform::InverseTransformVector(const Vector3 &v) const { return Vector3(WorldToLocal() * glm::vec4(v, 0)); }

void Transform::LookAt(const Vector3 &worldPoint, const Vector3 &worldUp) {
    Vector3 dir = worldPoint - position();
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform &target, const Vector3 &worldUp) { LookAt(target.position(), worldUp); }

void Transform::Rotate(const Vector3 &eulerDegrees, Space space) {
    Quaternion q = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3 &axis, float degrees, Space space) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

// Turns the offset from the point and the object's rotation alike: at (3, 0, 0), 180 degrees about
// y through (1, 0, 0) turns the offset (2, 0, 0) into (-2, 0, 0) and ends at (-1, 0, 0).
void Transform::RotateAround(const Vector3 &point, const Vector3 &axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

// A Self delta is turned but not scaled, so its length stays in world units.
void Transform::Translate(const Vector3 &delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// --- hierarchy ---

Transform &Transform::root() {
    Transform *t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform &Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range(fmt::format("Transform::GetChild: index {} out of range on '{}' ({} children)", index,
                                            name(), childCount()));
    }
    return *children_[static_cast<size_t>(index)];
}

// Takes one path part per round and goes down to the first child with that name. It doesn't go
// back to a later sibling of the same name when a deeper part is missing.
Transform *Transform::Find(std::string_view nameOrPath) const {
    const Transform *at = this;
    size_t start = 0;
    while (at) {
        size_t slash = nameOrPath.find('/', start);
        std::string_view part = nameOrPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
        const Transform *next = nullptr;
        for (Transform *c : at->children_) {
            if (c->name() == part) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        if (slash == std::string_view::npos)
            return const_cast<Transform *>(next);
        at = next;
        start = slash + 1;
    }
    return nullptr;
}

// Counts itself as a match, which SetParent relies on to refuse a transform as its own parent.
bool Transform::IsChildOf(const Transform &other) const {
    for (const Transform *t = this; t; t = t->parent_) {
        if (t == &other)
            return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto &roots = gameObject().scene().roots_;
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto &list, auto *item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return;
        list.erase(it);
        // Clamped after the erase, so the index counts the other items only: in A B C D, moving A
        // to 2 gives B C A D, and 9 puts it last.
        int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + clamped, item);
    };
    ++parentChanges_; // the order of a tree's walk changes
    if (parent_) {
        move(parent_->children_, this);
        parent_->OnChildrenChanged();
    } else {
        move(gameObject().scene().roots_, &gameObject());
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? parent_->childCount() : gameObject().scene().rootCount());
}

void Transform::DetachChildren() {
    // A copy, because SetParent removes each child from children_ during the loop.
    auto children = children_;
    for (Transform *c : children)
        c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform *parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    if (gameObject().destroying_ || (parent && parent->gameObject().destroying_)) {
        Debug::LogErrorf("Transform::SetParent: '{}' cannot move into or out of an object being destroyed", name());
        return;
    }
    // A loop in the links would make walks up the parents, such as root(), run forever.
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogErrorf("Transform::SetParent: '{}' cannot become a child of itself or of its own descendant '{}'",
                         name(), parent->name());
        return;
    }
    Vector3 worldPos{}, worldScale{};
    Quaternion worldRot{};
    // Taken before unlinking, while the world pose still follows from the old parent.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    GameObject &go = gameObject();
    // Unlink from the old place.
    if (parent_) {
        auto &siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_->OnChildrenChanged();
    } else {
        auto &roots = go.scene().roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
    }
    // Link into the new one; the tree moves to the parent's scene.
    parent_ = parent;
    ++parentChanges_;
    if (parent) {
        parent->children_.push_back(this);
        parent->OnChildrenChanged();
        if (&parent->gameObject().scene() != &go.scene()) {
            go.MoveTreeToScene(&parent->gameObject().scene());
        }
    } else {
        go.scene().roots_.push_back(&go);
    }
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(worldPos);
            localRotation_ = Quat::Normalize(glm::inverse(parent->rotation()) * worldRot);
            // World scale 6 under a parent of scale 2 becomes 3. As lossyScale drops skew, the
            // kept scale is approximate under skewing parents.
            Vector3 ps = parent->lossyScale();
            localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                           SafeDivide(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed without worldPositionStays too, as the same local values can mean another world pose
    // under the new parent.
    MarkDirty();
    Lifecycle::Refresh(go);
}

// Puts this transform in the place of old, with the same pose, children and slot among the
// siblings, and leaves old unlinked. A root needs no list edit, as the scene's root list holds the
// GameObject.
void Transform::TakeOverFrom(Transform &old) {
    localPosition_ = old.localPosition_;
    localRotation_ = old.localRotation_;
    localScale_ = old.localScale_;
    parent_ = old.parent_;
    ++parentChanges_;
    children_ = std::move(old.children_);
    old.children_.clear();
    for (Transform *c : children_)
        c->parent_ = this;
    if (parent_)
        std::replace(parent_->children_.begin(), parent_->children_.end(), &old, this);
    old.parent_ = nullptr;
    // For a subclass MarkTree returns false, so MarkDirty also clears notified_ on the ancestors,
    // which would otherwise skip this node at their next change.
    MarkDirty();
}

} // namespace engine
