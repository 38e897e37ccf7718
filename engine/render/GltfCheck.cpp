/*
 * Parses the glTF JSON, whole or cut out of a binary container, and walks it from the top-level
 * lists down to nested members, comparing each listed member's JSON type with the one expected. A
 * path string grows on the way down, so a failure can name its place. Checks are chained with
 * short-circuiting, so the walk stops at the first mismatch and that message is the one handed to
 * the caller. Absent members pass, as does text that does not parse: a true result means only that
 * no wrong kind was found.
 */
#include "engine/render/GltfCheck.h"

#include <cstring>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// The JSON shapes a member can be held to. Index covers counts and byte offsets as well as
// references to other elements; Numbers looks at the elements too, while List leaves them to the
// caller.
enum class Kind { List, Object, Text, Index, Number, Numbers };

// Wording that completes "expected ..." in an error, so each phrase carries its own article.
const char *KindName(Kind k) {
    switch (k) {
    case Kind::List:
        return "a list";
    case Kind::Object:
        return "an object";
    case Kind::Text:
        return "text";
    case Kind::Index:
        return "a whole number of zero or more";
    case Kind::Number:
        return "a number";
    case Kind::Numbers:
        return "a list of numbers";
    }
    // Reached only by a value outside the enumerators; it gives every path a return.
    return "";
}

bool Is(const Json &j, Kind k) {
    switch (k) {
    case Kind::List:
        return j.is_array();
    case Kind::Object:
        return j.is_object();
    case Kind::Text:
        return j.is_string();
    case Kind::Index:
        // The parser stores plain non-negative integers as unsigned and those with a minus sign as
        // signed, hence two tests. 3 passes, -1 fails, and 3.0 fails because it is stored as
        // floating point.
        return j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0);
    case Kind::Number:
        return j.is_number();
    case Kind::Numbers:
        // The length is not looked at: an empty list passes, and so does a translation of two
        // numbers.
        if (!j.is_array())
            return false;
        for (const Json &e : j)
            if (!e.is_number())
                return false;
        return true;
    }
    return false;
}

// Holds the message of the failed check. Each method returns false as soon as it or a method it
// calls has set the message, so callers must stop on false or a later failure would overwrite it.
struct Checker {
    std::string error;

    // Passes when the key is absent, so this tests the kind of a member and not its presence. A
    // member that is present but null fails, since null matches none of the kinds.
    bool Member(const Json &o, const char *key, Kind kind, const std::string &where) {
        auto it = o.find(key);
        if (it == o.end() || Is(*it, kind))
            return true;
        error = where + "." + key + ": expected " + KindName(kind);
        return false;
    }

    /// name, extensions (an object of objects) and extras, which any object may have.
    bool Common(const Json &o, const std::string &where) {
        if (!Member(o, "name", Kind::Text, where) || !Member(o, "extensions", Kind::Object, where))
            return false;
        // The Member call above has already established that extensions is an object if present,
        // which is what makes e.key() valid here. Only the outer value of each extension is looked
        // at, not its contents.
        if (auto it = o.find("extensions"); it != o.end()) {
            for (auto e = it->begin(); e != it->end(); ++e) {
                if (!e->is_object()) {
                    error = where + ".extensions." + e.key() + ": expected an object";
                    return false;
                }
            }
        }
        return true;
    }

    // One check serves every texture reference, so scale and strength are tested wherever they
    // appear, whichever kind of texture the key names.
    bool TextureInfo(const Json &o, const char *key, const std::string &where) {
        auto it = o.find(key);
        if (it == o.end())
            return true;
        // The path is extended before descending, so a bad index inside reads
        // "materials[0].normalTexture.index: expected ...".
        std::string at = where + "." + key;
        if (!it->is_object()) {
            error = at + ": expected an object";
            return false;
        }
        return Common(*it, at) && Member(*it, "index", Kind::Index, at) && Member(*it, "texCoord", Kind::Index, at) &&
               Member(*it, "scale", Kind::Number, at) && Member(*it, "strength", Kind::Number, at);
    }

    // Checks a list of references element by element, so the error can give the position, as in
    // "scenes[0].nodes[2]: expected a whole number of zero or more". Whether a referenced element
    // exists is not tested.
    bool Indices(const Json &o, const char *key, const std::string &where) {
        auto it = o.find(key);
        if (it == o.end())
            return true;
        if (!it->is_array()) {
            error = where + "." + key + ": expected a list";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            if (!Is((*it)[i], Kind::Index)) {
                error = where + "." + key + "[" + std::to_string(i) + "]: expected " + KindName(Kind::Index);
                return false;
            }
        }
        return true;
    }

    /// Each element of a top-level list must be an object; `each` checks its members.
    bool List(const Json &doc, const char *key, const std::function<bool(const Json &, const std::string &)> &each) {
        auto it = doc.find(key);
        if (it == doc.end())
            return true;
        if (!it->is_array()) {
            error = std::string(key) + ": expected a list";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            const Json &o = (*it)[i];
            if (!o.is_object()) {
                error = where + ": expected an object";
                return false;
            }
            // The shared members are tested before the list's own, and the callback can rely on
            // receiving an object.
            if (!Common(o, where) || !each(o, where))
                return false;
        }
        return true;
    }

    // Top-level members are reported under "glTF", while list elements start their path with the
    // list's own key. The order of the chain decides which of several mistakes is reported.
    bool Document(const Json &doc) {
        if (!doc.is_object()) {
            error = "the document is not an object";
            return false;
        }
        if (!Member(doc, "scene", Kind::Index, "glTF") || !Member(doc, "asset", Kind::Object, "glTF") ||
            !Member(doc, "extensionsUsed", Kind::List, "glTF") ||
            !Member(doc, "extensionsRequired", Kind::List, "glTF"))
            return false;
        // For lists whose elements get no tests beyond being objects with well-formed shared
        // members.
        auto none = [](const Json &, const std::string &) { return true; };
        return List(doc, "scenes", [&](const Json &o, const std::string &w) { return Indices(o, "nodes", w); }) &&
               List(doc, "nodes",
                    [&](const Json &o, const std::string &w) {
                        return Member(o, "mesh", Kind::Index, w) && Member(o, "skin", Kind::Index, w) &&
                               Member(o, "camera", Kind::Index, w) && Indices(o, "children", w) &&
                               Member(o, "translation", Kind::Numbers, w) && Member(o, "rotation", Kind::Numbers, w) &&
                               Member(o, "scale", Kind::Numbers, w) && Member(o, "matrix", Kind::Numbers, w);
                    }) &&
               List(doc, "meshes", [&](const Json &o, const std::string &w) { return Primitives(o, w); }) &&
               List(doc, "materials",
                    [&](const Json &o, const std::string &w) {
                        if (!Member(o, "pbrMetallicRoughness", Kind::Object, w) ||
                            !Member(o, "alphaMode", Kind::Text, w) || !Member(o, "alphaCutoff", Kind::Number, w) ||
                            !TextureInfo(o, "normalTexture", w) || !TextureInfo(o, "occlusionTexture", w) ||
                            !TextureInfo(o, "emissiveTexture", w))
                            return false;
                        // The Member test above has ruled out a non-object, so the lookups below
                        // work on an object or are skipped when the member is absent.
                        auto pbr = o.find("pbrMetallicRoughness");
                        if (pbr == o.end())
                            return true;
                        std::string at = w + ".pbrMetallicRoughness";
                        return Common(*pbr, at) && TextureInfo(*pbr, "baseColorTexture", at) &&
                               TextureInfo(*pbr, "metallicRoughnessTexture", at) &&
                               Member(*pbr, "baseColorFactor", Kind::Numbers, at) &&
                               Member(*pbr, "metallicFactor", Kind::Number, at) &&
                               Member(*pbr, "roughnessFactor", Kind::Number, at);
                    }) &&
               List(doc, "accessors",
                    [&](const Json &o, const std::string &w) {
                        return Member(o, "bufferView", Kind::Index, w) && Member(o, "byteOffset", Kind::Index, w) &&
                               Member(o, "componentType", Kind::Index, w) && Member(o, "count", Kind::Index, w) &&
                               Member(o, "type", Kind::Text, w);
                    }) &&
               List(doc, "bufferViews",
                    [&](const Json &o, const std::string &w) {
                        return Member(o, "buffer", Kind::Index, w) && Member(o, "byteOffset", Kind::Index, w) &&
                               Member(o, "byteLength", Kind::Index, w) && Member(o, "byteStride", Kind::Index, w);
                    }) &&
               List(doc, "buffers",
                    [&](const Json &o, const std::string &w) {
                        return Member(o, "uri", Kind::Text, w) && Member(o, "byteLength", Kind::Index, w);
                    }) &&
               List(doc, "textures",
                    [&](const Json &o, const std::string &w) {
                        return Member(o, "source", Kind::Index, w) && Member(o, "sampler", Kind::Index, w);
                    }) &&
               List(doc, "images",
                    [&](const Json &o, const std::string &w) {
                        return Member(o, "uri", Kind::Text, w) && Member(o, "bufferView", Kind::Index, w) &&
                               Member(o, "mimeType", Kind::Text, w);
                    }) &&
               List(doc, "samplers", none) &&
               List(doc, "skins",
                    [&](const Json &o, const std::string &w) {
                        return Indices(o, "joints", w) && Member(o, "inverseBindMatrices", Kind::Index, w) &&
                               Member(o, "skeleton", Kind::Index, w);
                    }) &&
               List(doc, "animations", [&](const Json &o, const std::string &w) {
                   // Only the outer lists are tested; the entries inside channels and samplers are
                   // not visited.
                   return Member(o, "channels", Kind::List, w) && Member(o, "samplers", Kind::List, w);
               });
    }

    // Goes one level deeper than List can, since primitives are nested in a mesh. The messages
    // keep both positions, as in "meshes[0].primitives[1].indices".
    bool Primitives(const Json &mesh, const std::string &where) {
        auto it = mesh.find("primitives");
        if (it == mesh.end())
            return true;
        if (!it->is_array()) {
            error = where + ".primitives: expected a list";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            std::string w = where + ".primitives[" + std::to_string(i) + "]";
            const Json &p = (*it)[i];
            if (!p.is_object()) {
                error = w + ": expected an object";
                return false;
            }
            if (!Common(p, w) || !Member(p, "attributes", Kind::Object, w) || !Member(p, "indices", Kind::Index, w) ||
                !Member(p, "material", Kind::Index, w) || !Member(p, "mode", Kind::Index, w))
                return false;
            // Attribute names are free, so every entry is visited and its key goes into the
            // message; each value must be an index.
            if (auto a = p.find("attributes"); a != p.end()) {
                for (auto e = a->begin(); e != a->end(); ++e) {
                    if (!Is(*e, Kind::Index)) {
                        error = w + ".attributes." + e.key() + ": expected " + KindName(Kind::Index);
                        return false;
                    }
                }
            }
        }
        return true;
    }
};

/// The JSON chunk of a binary file (the first chunk, after the 12-byte header), or empty.
std::string_view GlbJson(std::span<const uint8_t> bytes) {
    // 20 bytes are the 12-byte header plus the chunk's 4-byte length and 4-byte type. This test
    // must come first: it keeps both reads in range and stops the subtraction below from wrapping.
    if (bytes.size() < 20)
        return {};
    uint32_t length = 0, type = 0;
    // Copied instead of read through a cast pointer, because the bytes need not be aligned for a
    // 32-bit integer. The values are taken in the machine's own byte order.
    std::memcpy(&length, bytes.data() + 12, 4);
    std::memcpy(&type, bytes.data() + 16, 4);
    // The length is compared with what remains after the first 20 bytes: a 100-byte file allows at
    // most 80. Adding 20 to the length instead could overflow 32 bits and let a huge value
    // through.
    if (type != 0x4E4F534Au || length > bytes.size() - 20)
        return {};
    // A view into the caller's bytes, not a copy, so it is valid only as long as they are.
    return {reinterpret_cast<const char *>(bytes.data() + 20), length};
}

} // namespace

// The error is written only when the result is false; otherwise the caller's string keeps what it
// held.
bool CheckGltfKinds(std::span<const uint8_t> bytes, bool binary, std::string &error) {
    std::string_view text =
        binary ? GlbJson(bytes) : std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    if (text.empty())
        return true; // nothing to check here; the reader names what is wrong
    // With exceptions switched off, malformed text gives a discarded value instead of throwing.
    // That counts as a pass, since there are no members whose kinds could be judged.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return true;
    Checker checker;
    if (checker.Document(doc))
        return true;
    error = checker.error;
    return false;
}

} // namespace engine
