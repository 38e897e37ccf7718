// Base of everything attached to a GameObject.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/MessageArg.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

namespace typecast {
/// Small id of a concrete class (dense from 0), by its type_info.
int IdOf(const std::type_info &type);
/// The id of class T (the component registry gives every registered class its id as it registers it).
template <class T> int IdOfType() {
    static const int id = IdOf(typeid(T));
    return id;
}
/// The components of each concrete class that are attached to an object and not yet freed, by type id, in no
/// particular order (destroyed ones stay until they are freed, at the end of the same destruction).
const std::vector<std::vector<Component *>> &Attached();
/// Grows whenever a component of class `typeId` is attached or freed; caches of what is attached compare it.
uint64_t AttachChanges(int typeId);
} // namespace typecast

class GameObject;
class Transform;

/// Handler of a named message.
using MessageHandler = std::function<void(const MessageArg &)>;

/// A part of a GameObject; owned by it. Subclass Behaviour for lifecycle callbacks.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    /// The object this component is attached to.
    GameObject &gameObject() const { return *gameObject_; }
    /// True once attached to an object.
    bool IsAttached() const { return gameObject_ != nullptr; }
    /// The object's transform.
    Transform &transform() const { return *transform_; }
    /// The object's name.
    const std::string &name() const override;
    /// Renames the object.
    void SetName(std::string name) override;
    /// The object's tag.
    const std::string &tag() const;
    /// True when the object's tag equals `tag`.
    bool CompareTag(std::string_view tag) const;

    /// Registered type name of this component (used by the type registry, scene files and messages). Defaults to
    /// the demangled C++ name without namespaces.
    virtual const char *TypeName() const;
    /// Small id of this object's class as it stands now (see ComponentCast).
    int TypeId() const {
        const std::type_info &type = typeid(*this);
        if (&type != typeSeen_) {
            typeSeen_ = &type;
            typeId_ = typecast::IdOf(type);
        }
        return typeId_;
    }

    /// Registers a handler for SendMessage(name, ...) sent to this component's object (one per name; replaces).
    void RegisterMessage(const std::string &message, MessageHandler handler);
    /// Removes the handler of a message.
    void UnregisterMessage(const std::string &message);
    /// The handler of a message, or nullptr.
    const MessageHandler *FindMessageHandler(const std::string &message) const;

    /// Forwards to the object's SendMessage.
    void SendMessage(const std::string &message, const MessageArg &arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);

    /// Forwards to the object's GetComponent.
    template <class T> T *GetComponent() const;
    /// Forwards to the object's GetComponents.
    template <class T> std::vector<T *> GetComponents() const;
    /// Forwards to the object's GetComponentInChildren.
    template <class T> T *GetComponentInChildren(bool includeInactive = false) const;
    /// Forwards to the object's GetComponentsInChildren.
    template <class T> std::vector<T *> GetComponentsInChildren(bool includeInactive = false) const;
    /// Forwards to the object's GetComponentInParent.
    template <class T> T *GetComponentInParent() const;

  private:
    friend class GameObject;
    /// Enters this component in the list of its class (once attached) and takes it out (when freed).
    void List();
    void Unlist();

    GameObject *gameObject_ = nullptr;
    Transform *transform_ = nullptr; // the object's, kept by the object as its transform is replaced
    int listedType_ = -1;
    size_t listedSlot_ = 0;
    mutable const std::type_info *typeSeen_ = nullptr;
    mutable int typeId_ = 0;
    std::map<std::string, MessageHandler, std::less<>> messages_;
};

} // namespace engine
