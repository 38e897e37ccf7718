// The argument of a named message sent with SendMessage.
#pragma once

#include <string>
#include <variant>

#include "engine/core/Object.h"

namespace engine {

/// A message argument: none, an int, a float, a text or an object reference.
class MessageArg {
  public:
    /// No argument.
    MessageArg() = default;
    MessageArg(int v) : value_(v) {}
    MessageArg(float v) : value_(v) {}
    MessageArg(double v) : value_(static_cast<float>(v)) {}
    MessageArg(std::string v) : value_(std::move(v)) {}
    MessageArg(const char *v) : value_(std::string(v)) {}
    MessageArg(Ref<Object> v) : value_(std::move(v)) {}
    MessageArg(Object *v) : value_(Ref<Object>(v)) {}

    /// True when no argument was given.
    bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsInt() const { return std::holds_alternative<int>(value_); }
    bool IsFloat() const { return std::holds_alternative<float>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    bool IsObject() const { return std::holds_alternative<Ref<Object>>(value_); }

    /// The int (a float argument is truncated); throws std::bad_variant_access for other kinds.
    int AsInt() const { return IsFloat() ? static_cast<int>(std::get<float>(value_)) : std::get<int>(value_); }
    /// The float (an int argument converts); throws std::bad_variant_access for other kinds.
    float AsFloat() const { return IsInt() ? static_cast<float>(std::get<int>(value_)) : std::get<float>(value_); }
    /// The text; throws std::bad_variant_access for other kinds.
    const std::string &AsString() const { return std::get<std::string>(value_); }
    /// The object reference; throws std::bad_variant_access for other kinds.
    const Ref<Object> &AsObject() const { return std::get<Ref<Object>>(value_); }
    /// The object reference cast to T (empty when it is not a T).
    template <class T> Ref<T> As() const { return IsObject() ? AsObject().template As<T>() : Ref<T>(); }

  private:
    std::variant<std::monostate, int, float, std::string, Ref<Object>> value_;
};

/// Whether SendMessage logs an error when no component handles the message.
enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

} // namespace engine
