// Base of images the renderer samples: size, filtering, wrapping and an id for the back ends.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// How texels are sampled between texel centres.
enum class FilterMode { Point, Bilinear, Trilinear };
/// What happens outside [0, 1] texture coordinates.
enum class TextureWrapMode { Repeat, Clamp };

/// An image on the graphics side; Texture2D holds pixels, RenderTexture is drawn into by cameras.
class Texture {
  public:
    Texture();
    virtual ~Texture() = default;
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;

    /// Name for logs.
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    /// Size in texels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Unique id for the run; back ends key their uploads by it.
    uint64_t id() const { return id_; }
    /// Grows on every change of texels or size; back ends upload again when it differs.
    uint64_t version() const { return version_; }

  protected:
    void Touch() { ++version_; }

  private:
    uint64_t id_;
    uint64_t version_ = 1;
};

} // namespace engine
