// Shaders by name: what a material's properties mean to the back ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a shader lights a surface.
enum class ShadingModel {
    /// The directional light, ambient and fog over the main colour and texture.
    Lit,
    /// The main colour and texture as they are.
    Unlit,
};

/// The draw order a queue value falls in.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
/// Queues above this are drawn after the opaque ones, back to front, blended.
inline constexpr int GeometryLast = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
} // namespace RenderQueue

/// A named shader: its shading model, default queue and the property names its colour and texture come from.
class Shader {
  public:
    /// What a registered shader is.
    struct Description {
        ShadingModel model = ShadingModel::Lit;
        /// Default queue of materials using it.
        int renderQueue = RenderQueue::Geometry;
        /// Property names of the main colour and main texture, tried in order.
        std::vector<std::string> colorProperties{"_Color"};
        std::vector<std::string> textureProperties{"_MainTex"};
        /// Blended with what lies behind (alpha blending, no depth writes).
        bool transparent = false;
        /// Front and back faces drawn.
        bool doubleSided = false;
    };

    Shader(std::string name, Description description);

    /// The name materials and content refer to ("Standard", "Unlit/Color", ...).
    const std::string &name() const { return name_; }
    const Description &description() const { return description_; }
    /// The default queue of materials using this shader.
    int renderQueue() const { return description_.renderQueue; }

    /// The shader of this name, or null (logged once per name) when none is registered. Built in: "Standard",
    /// "Legacy Shaders/Diffuse", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "Sprites/Default",
    /// "UI/Default", "Particles/Standard Unlit".
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Registers (or replaces) a shader name; content shaders are registered this way by the game.
    static std::shared_ptr<Shader> Register(std::string name, Description description);
    /// The default lit shader ("Standard").
    static std::shared_ptr<Shader> DefaultLit();

  private:
    std::string name_;
    Description description_;
};

} // namespace engine
