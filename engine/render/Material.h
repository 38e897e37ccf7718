// A shader with named property values: colours, floats, vectors, textures and keywords.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/math/MathTypes.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

/// Surface settings shared by every renderer that uses the material. Copy it for per-object changes.
class Material {
  public:
    /// A material of a shader (null means the default lit shader).
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    /// A copy of another material's shader and values.
    Material(const Material &other) = default;
    Material &operator=(const Material &other) = default;

    /// Name for logs.
    std::string name;

    const std::shared_ptr<Shader> &shader() const { return shader_; }
    /// Changes the shader (null means the default lit shader); the values are kept.
    void SetShader(std::shared_ptr<Shader> shader);

    /// The main colour (the shader's colour property, white when unset).
    Color color() const;
    void SetColor(const Color &c);
    /// The main texture (the shader's texture property), or null.
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> texture);
    /// Scale and offset of the main texture's coordinates (x, y scale; z, w offset).
    Vector4 mainTextureScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    void SetColor(std::string_view property, const Color &c);
    /// The colour of a property (white when unset).
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    /// The float of a property (0 when unset).
    float GetFloat(std::string_view property) const;
    void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetVector(std::string_view property, const Vector4 &v);
    Vector4 GetVector(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    /// The texture of a property, or null.
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    /// True when the property has a value of any kind.
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>> &keywords() const { return keywords_; }

    /// The draw queue: the one set here, else the shader's.
    int renderQueue() const;
    /// Sets the queue (-1: the shader's).
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    /// True when drawn in the transparent pass (blended, back to front).
    bool IsTransparent() const;

  private:
    const std::string &ColorProperty() const;
    const std::string &TextureProperty() const;

    std::shared_ptr<Shader> shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
};

} // namespace engine
