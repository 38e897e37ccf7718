/*
 * Reads the field values that need more than a plain JSON conversion, and words the kind of value
 * found for error messages. The lines after a ctx.Fail count on it not returning.
 */
#include "engine/scene/FieldCodec.h"

#include <cstdlib>

namespace engine::fields {

const char *KindOf(const Json &j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return "a real number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    default:
        return "an unsupported value";
    }
}

float ReadNumber(const Json &j, ReadContext &ctx) {
    // Integers pass as well, so 1 and 1.0 both read.
    if (!j.is_number())
        ctx.Fail(fmt::format("expected a number, found {}", KindOf(j)));
    return j.get<float>();
}

Color ReadColor(const Json &j, ReadContext &ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex)
            ctx.Fail(fmt::format("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"{}\"", s));
        // The check above left only hex digits, two per channel after the '#': "#FF8000" gives
        // 255, 128, 0 and, with no fourth pair, alpha 255.
        auto byte = [&](size_t at) { return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)); };
        return Color::FromBytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        ctx.Fail(fmt::format("expected a colour [r, g, b] or [r, g, b, a], found {}", KindOf(j)));
    }
    Color c;
    c.r = ReadNumber(j[0], ctx);
    c.g = ReadNumber(j[1], ctx);
    c.b = ReadNumber(j[2], ctx);
    // Array channels are taken as written, without scaling, so a missing alpha is 1 here but 255
    // in the hex form.
    c.a = j.size() == 4 ? ReadNumber(j[3], ctx) : 1.0f;
    return c;
}

Quaternion ReadQuaternion(const Json &j, ReadContext &ctx) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        ctx.Fail(fmt::format("expected Euler angles [x, y, z] or a quaternion [x, y, z, w], found {}", KindOf(j)));
    }
    if (j.size() == 3)
        return Quat::Euler(ReadNumber(j[0], ctx), ReadNumber(j[1], ctx), ReadNumber(j[2], ctx));
    // The file puts w last but the constructor takes it first: [0, 0, 0, 1] becomes (1, 0, 0, 0).
    Quaternion q(ReadNumber(j[3], ctx), ReadNumber(j[0], ctx), ReadNumber(j[1], ctx), ReadNumber(j[2], ctx));
    return Quat::Normalize(q);
}

// An object without "res", or a value that is no object, gives an empty string, so callers can
// word their own error. A "res" that is empty or not a string fails instead, which keeps the empty
// result unambiguous.
std::string ResPath(const Json &j, ReadContext &ctx) {
    if (!j.is_object())
        return {};
    auto it = j.find("res");
    if (it == j.end())
        return {};
    if (!it->is_string() || it->get<std::string>().empty())
        ctx.Fail("\"res\" must be a resource path");
    if (j.size() != 1)
        ctx.Fail("a {\"res\": path} value has no other members");
    return it->get<std::string>();
}

} // namespace engine::fields
