/*
 * Stores a material's values in one map per type, keyed by property name, and answers reads of
 * unset names with a fallback. The main colour and texture go through the same maps, under a name
 * picked from the shader's own list. The shader is dereferenced without a null check, so SetShader
 * puts the default lit shader in place of null.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {
const std::string kColor = "_Color";
const std::string kMainTex = "_MainTex";

// Returns a copy and inserts nothing for a missing key. The maps compare with std::less<>, so the
// search needs no temporary string.
template <class M, class V> V Lookup(const M &map, std::string_view key, V fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}
} // namespace

Material::Material(std::shared_ptr<Shader> shader) { SetShader(std::move(shader)); }

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = shader ? std::move(shader) : Shader::DefaultLit();
}

namespace {
/// The first of a shader's names for a property that has a value, else its first name (or the fallback).
template <class M>
const std::string &PropertyName(const std::vector<std::string> &names, const M &values, const std::string &fallback) {
    // With names A and B and a value only under B, the result is B; with neither set it is A, so a
    // first write lands there. Reads and writes thus agree on the name, and values kept from an
    // earlier shader are found if the new one lists their name.
    for (const auto &n : names) {
        if (values.count(n))
            return n;
    }
    return names.empty() ? fallback : names.front();
}
} // namespace

const std::string &Material::ColorProperty() const {
    return PropertyName(shader_->description().colorProperties, colors_, kColor);
}

const std::string &Material::TextureProperty() const {
    return PropertyName(shader_->description().textureProperties, textures_, kMainTex);
}

Color Material::color() const { return GetColor(ColorProperty()); }
void Material::SetColor(const Color &c) { SetColor(ColorProperty(), c); }
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(TextureProperty()); }
void Material::SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(TextureProperty(), std::move(texture)); }

void Material::SetColor(std::string_view property, const Color &c) {
    colors_.insert_or_assign(std::string(property), c);
}
Color Material::GetColor(std::string_view property) const { return Lookup(colors_, property, Color::white); }
void Material::SetFloat(std::string_view property, float v) { floats_.insert_or_assign(std::string(property), v); }
float Material::GetFloat(std::string_view property) const { return Lookup(floats_, property, 0.0f); }
void Material::SetVector(std::string_view property, const Vector4 &v) {
    vectors_.insert_or_assign(std::string(property), v);
}
Vector4 Material::GetVector(std::string_view property) const { return Lookup(vectors_, property, Vector4(0.0f)); }
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    textures_.insert_or_assign(std::string(property), std::move(texture));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    return Lookup(textures_, property, std::shared_ptr<Texture>());
}

// Tests for the key, not the value: a texture set to null still counts as present, here and in the
// choice of the main texture's name.
bool Material::HasProperty(std::string_view property) const {
    return colors_.count(property) || floats_.count(property) || vectors_.count(property) || textures_.count(property);
}

void Material::EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
void Material::DisableKeyword(std::string_view keyword) {
    // Erases through the iterator because erasing directly by string_view is not available before
    // C++23.
    if (auto it = keywords_.find(keyword); it != keywords_.end())
        keywords_.erase(it);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(keyword) > 0; }

// A negative queue defers to the shader, while 0 is a queue of its own.
int Material::renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }

// The comparison is strict, so a queue equal to GeometryLast still counts as opaque.
bool Material::IsTransparent() const { return renderQueue() > RenderQueue::GeometryLast; }

} // namespace engine
