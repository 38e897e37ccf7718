// Position, rotation and scale of a GameObject, and its place in the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// Reference frame of Rotate and Translate.
enum class Space { World, Self };

/// The first component of every GameObject: local placement relative to the parent, and the ordered children.
/// Subclassable (e.g. a layout transform); add the subclass with AddComponent to replace the plain one in place.
/// Conventions: y up, +z forward, x right (left-handed), angles in degrees, Euler angles applied z, then x, then y.
class Transform : public Component {
  public:
    Transform() = default;
    ~Transform() override;

    /// The parent transform, or nullptr for a root.
    Transform *parent() const { return parent_; }
    /// Re-parents (nullptr makes it a root of its scene). With worldPositionStays the world pose is kept, else the
    /// local placement. Refuses (logs) a parent that is this transform or one of its descendants.
    void SetParent(Transform *parent, bool worldPositionStays = true);
    /// The topmost ancestor (this one for a root).
    Transform &root();
    /// Number of children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`; throws std::out_of_range when out of range.
    Transform &GetChild(int index) const;
    /// The children in order.
    const std::vector<Transform *> &children() const { return children_; }
    /// The child with this name, or the descendant at a "a/b/c" path; nullptr when none (inactive ones included).
    Transform *Find(std::string_view nameOrPath) const;
    /// True when this is `other` or lies below it.
    bool IsChildOf(const Transform &other) const;
    /// Index among the siblings (among the scene's roots for a root).
    int GetSiblingIndex() const;
    /// Moves among the siblings; the index is clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Detaches every child (each becomes a root keeping its world pose).
    void DetachChildren();

    /// Local placement relative to the parent.
    const Vector3 &localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3 &p);
    const Quaternion &localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion &q);
    const Vector3 &localScale() const { return localScale_; }
    void SetLocalScale(const Vector3 &s);
    /// Local rotation as Euler angles in [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3 &degrees);
    /// Sets local position and rotation at once.
    void SetLocalPositionAndRotation(const Vector3 &p, const Quaternion &q);

    /// World placement.
    Vector3 position() const;
    void SetPosition(const Vector3 &p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion &q);
    /// World rotation as Euler angles in [0, 360).
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3 &degrees);
    /// Sets world position and rotation at once.
    void SetPositionAndRotation(const Vector3 &p, const Quaternion &q);
    /// World scale, approximate under skewing parents.
    Vector3 lossyScale() const;

    /// World axes of this transform.
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    /// Turns so that forward points along `direction` (ignored when zero).
    void SetForward(const Vector3 &direction);

    /// Local to world and back.
    const Matrix4x4 &localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3 &p) const;
    Vector3 InverseTransformPoint(const Vector3 &p) const;
    /// Rotation only.
    Vector3 TransformDirection(const Vector3 &d) const;
    Vector3 InverseTransformDirection(const Vector3 &d) const;
    /// Rotation and scale.
    Vector3 TransformVector(const Vector3 &v) const;
    Vector3 InverseTransformVector(const Vector3 &v) const;

    /// Turns forward toward a world point, keeping up near `worldUp`.
    void LookAt(const Vector3 &worldPoint, const Vector3 &worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform &target, const Vector3 &worldUp = Vector3(0, 1, 0));
    /// Rotates by Euler angles (z, x, y order) in the given space.
    void Rotate(const Vector3 &eulerDegrees, Space space = Space::Self);
    /// Rotates by `degrees` around `axis` in the given space.
    void Rotate(const Vector3 &axis, float degrees, Space space = Space::Self);
    /// Rotates around a world axis through a world point.
    void RotateAround(const Vector3 &point, const Vector3 &axis, float degrees);
    /// Moves by `delta` in the given space.
    void Translate(const Vector3 &delta, Space space = Space::Self);

    /// A flag that reads and assigns like a bool; assigning it tells the transform that someone is watching.
    class ChangeFlag {
      public:
        ChangeFlag(const ChangeFlag &) = delete;
        operator bool() const { return value_; }
        ChangeFlag &operator=(bool value) {
            owner_->Unnotify();
            value_ = value;
            return *this;
        }
        ChangeFlag &operator=(const ChangeFlag &other) { return *this = static_cast<bool>(other); }

      private:
        friend class Transform;
        explicit ChangeFlag(Transform *owner) : owner_(owner) {}
        Transform *owner_;
        bool value_ = true;
    };

    /// Set whenever the world pose changes (also through a parent); callers clear it after reading.
    ChangeFlag hasChanged{this};
    /// Grows whenever the world pose changes (also through a parent); a poller compares it with its last value.
    /// A run of changes nobody looked at in between may grow it only once.
    uint64_t changeCount() const {
        Unnotify();
        return changeCount_;
    }
    /// Grows whenever any transform gets another parent (or none) or another place among its siblings; caches of
    /// links up the tree, or of a tree's walk, compare it.
    static uint64_t parentChanges() { return parentChanges_; }

  protected:
    /// Called after the world pose changed (this transform or an ancestor); subclasses may extend.
    virtual void OnTransformChanged() {}
    /// Called after the list of children changed.
    virtual void OnChildrenChanged() {}

  private:
    friend class GameObject;
    friend class Scene;
    friend class Lifecycle;

    void MarkDirty();
    bool MarkTree();
    bool IsPlain() const;
    // Forgets that this transform and its ancestors were told of a change since anyone looked.
    void Unnotify() const {
        for (const Transform *t = this; t && t->notified_; t = t->parent_)
            t->notified_ = false;
    }
    void UpdateWorld() const;
    // The inverse of the world matrix, worked out again only after the world matrix was.
    const Matrix4x4 &WorldToLocal() const;
    void TakeOverFrom(Transform &old);

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform *parent_ = nullptr;
    std::vector<Transform *> children_;
    uint64_t changeCount_ = 0;
    static inline uint64_t parentChanges_ = 0;
    mutable bool worldDirty_ = true;
    // True while this transform and everything below it were told of a change that nobody has looked at since
    // (no world pose, change count or cleared flag read or written): a further change has nothing new to tell them.
    // Never set on a subclass, which may want to hear of every change.
    mutable bool notified_ = false;
    mutable signed char plain_ = -1; // whether this is a plain Transform; -1 until first asked
    mutable bool inverseStale_ = true;
    // True while the world matrix is out of date only because this transform's own local position moved since it
    // was last worked out: the next update redoes the translation column alone (the other columns and the world
    // rotation come out the same bits).
    mutable bool positionOnly_ = false;
    mutable Matrix4x4 localToWorld_{1.0f};
    mutable Matrix4x4 worldToLocal_{1.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
