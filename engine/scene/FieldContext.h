// Where a field is read from (file, object, component, field) and the bookkeeping of references in one file.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class Component;
class GameObject;

/// JSON as scene and template files use it (member order kept).
using Json = nlohmann::ordered_json;

/// A broken scene or template file; the message names the file, the object path and the field.
class SceneFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// State of reading one file: the place being read (for error texts), local ids, and reference fix-ups that run
/// once the whole tree exists.
class ReadContext {
  public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}

    /// The file being read.
    const std::string &file() const { return file_; }
    /// "<file>: object "a/b", component T, field "f"" for the current place.
    std::string Where() const;
    /// Throws SceneFileError for the current place.
    [[noreturn]] void Fail(const std::string &problem) const;
    /// Logs a warning for the current place.
    void Warn(const std::string &problem) const;

    /// The current object path ("Root/Child").
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    const std::string &objectPath() const { return objectPath_; }
    /// The current component type (empty for the object itself).
    void SetComponent(std::string type) { component_ = std::move(type); }
    /// Field names being read, outermost first ("items", "[2]", "speed").
    void PushField(std::string name) { fields_.push_back(std::move(name)); }
    void PopField() { fields_.pop_back(); }

    /// Records a local id; a repeated id is an error.
    void AddId(const std::string &id, Object &target);
    /// The object or component with this local id, or nullptr.
    Object *FindId(const std::string &id) const;
    /// Queues work to run after the tree is built (resolving references).
    void AddFixup(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    /// Runs the queued fix-ups in order.
    void RunFixups();

    /// A local id as text (ids may be numbers or strings in files).
    static std::string IdKey(const Json &id);

  private:
    std::string file_;
    std::string objectPath_;
    std::string component_;
    std::vector<std::string> fields_;
    std::unordered_map<std::string, Object *> ids_;
    std::vector<std::function<void()>> fixups_;
};

/// State of writing a tree: the local id given to each object and component written.
class WriteContext {
  public:
    /// The id of an object inside the written tree, or empty when it lies outside.
    std::string IdOf(const Object *obj) const {
        auto it = ids_.find(obj);
        return it == ids_.end() ? std::string() : it->second;
    }
    /// Gives an object the next id.
    std::string Assign(const Object *obj) {
        auto [it, added] = ids_.try_emplace(obj, std::to_string(++next_));
        return it->second;
    }
    /// Writes references to `obj` with an existing id (a plain transform answers to its object's id).
    void Alias(const Object *obj, const std::string &id) { ids_[obj] = id; }

  private:
    std::unordered_map<const Object *, std::string> ids_;
    int next_ = 0;
};

/// Map from objects and components of a source tree to their copies.
using RemapTable = std::unordered_map<const Object *, Object *>;

/// True while the template at this resource path is being built (a template that uses itself is an error).
bool IsTemplateLoading(const std::string &path);

/// The component of a registered type name on an object (that type or a subclass), or nullptr.
Component *FindComponentByTypeName(GameObject &go, const std::string &typeName);

} // namespace engine
