/*
 * Gives engine objects their ids, names and shared liveness block, and passes destruction requests
 * on to Lifecycle unless the object is null or already destroyed.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Lifecycle.h"

namespace engine {
namespace {
int nextInstanceId = 1;
} // namespace

std::string DemangledTypeName(const std::type_info &type) {
    int status = 0;
    char *text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && text) ? text : type.name();
    std::free(text);
    return out;
}

Object::Object() : id_(nextInstanceId++), life_(std::make_shared<ObjectLife>()) {}

Object::~Object() { MarkDestroyed(); }

const std::string &Object::name() const { return name_; }

void Object::SetName(std::string name) {
    name_ = std::move(name);
    ++nameChanges_;
}

void Object::MarkDestroyed() {
    if (!life_->alive)
        return;
    // The name is saved while the object still counts as alive, because Refs read lastName
    // afterwards. Reached from ~Object, name() runs Object's own version, since derived parts are
    // already gone.
    life_->lastName = name();
    life_->alive = false;
}

void Object::Destroy(Object *obj, float delay) {
    if (!obj || obj->IsDestroyed())
        return;
    Lifecycle::QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object *obj) {
    if (!obj || obj->IsDestroyed())
        return;
    Lifecycle::DestroyNow(obj);
}

} // namespace engine
