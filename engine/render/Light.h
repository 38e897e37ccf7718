// Lights and the scene-wide lighting and fog settings.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// Kinds of light; the lit shader uses the brightest directional light only.
enum class LightType { Directional, Point, Spot };

/// Shadows a light casts: none, hard edged, or softened by filtering several samples of the shadow map.
enum class LightShadows { None, Hard, Soft };

/// A light. Directional lights shine along their transform's forward axis; the main one can cast shadows.
class Light : public Behaviour {
  public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    /// Reach of point and spot lights.
    float range = 10.0f;
    float spotAngle = 30.0f;
    /// Shadows of the main directional light (others cast none).
    LightShadows shadows = LightShadows::None;
    /// How dark shadows are: 0 leaves the light untouched, 1 takes all of it away.
    float shadowStrength = 1.0f;
    /// How far shadow surfaces are pushed away from the light, in world units (against surfaces shadowing themselves).
    float shadowBias = 0.05f;
    /// How far receiving surfaces are pushed out along their normal, relative to the size of a shadow-map texel.
    float shadowNormalBias = 0.4f;

    /// Every enabled light of an active object, in the order they were enabled.
    static const std::vector<Light *> &Enabled();
    /// The brightest enabled directional light (colour times intensity), or null.
    static Light *MainDirectional();

    void OnEnable() override;
    void OnDisable() override;

    template <class F> void Fields(F &f) {
        f("type", type);
        f("color", color);
        f("intensity", intensity);
        f("range", range);
        f("spotAngle", spotAngle);
        f("shadows", shadows);
        f("shadowStrength", shadowStrength);
        f("shadowBias", shadowBias);
        f("shadowNormalBias", shadowNormalBias);
    }

  private:
    bool listed_ = false;
};

/// How fog grows with distance.
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// Scene-wide lighting: the ambient colour, fog and shadow reach (static; a stage scene sets them as it loads).
class RenderSettings {
  public:
    static Color ambientLight;
    static bool fog;
    static Color fogColor;
    static FogMode fogMode;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;
    /// How far from the main camera shadows are drawn, in world units.
    static float shadowDistance;
    /// Width and height of the shadow map in texels.
    static int shadowResolution;
    /// Back to the defaults.
    static void Reset();
};

} // namespace engine
