// Lights and the scene-wide lighting and fog settings.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MathTypes.h"

namespace engine {

/// Kinds of light; the lit shader uses the brightest directional light only.
enum class LightType { Directional, Point, Spot };

/// A light. Directional lights shine along their transform's forward axis.
class Light : public Behaviour {
  public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    /// Reach of point and spot lights.
    float range = 10.0f;
    float spotAngle = 30.0f;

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
    }

  private:
    bool listed_ = false;
};

/// How fog grows with distance.
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// Scene-wide lighting: the ambient colour and fog (static; a stage scene sets them as it loads).
class RenderSettings {
  public:
    static Color ambientLight;
    static bool fog;
    static Color fogColor;
    static FogMode fogMode;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;
    /// Back to the defaults.
    static void Reset();
};

} // namespace engine
