// The look of a scene's air and moving surfaces: distance fog and ambient light set by the scene, and textures that
// drift (running water).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// Sets the scene-wide fog and ambient light while it is enabled (a stage's sky carries one); the settings it found
/// come back when it is disabled or destroyed.
class SceneAtmosphere : public Behaviour {
  public:
    const char *TypeName() const override { return "SceneAtmosphere"; }

    bool fog = true;
    Color fogColor{0.72f, 0.8f, 0.86f, 1.0f};
    /// Linear fog from fogStart to fogEnd metres.
    float fogStart = 60.0f;
    float fogEnd = 320.0f;
    /// Whether the ambient colour is set too, and to what.
    bool setAmbient = false;
    Color ambient{0.35f, 0.38f, 0.42f, 1.0f};

    template <class F> void Fields(F &f) {
        f("fog", fog);
        f("fogColor", fogColor);
        f("fogStart", fogStart);
        f("fogEnd", fogEnd);
        f("setAmbient", setAmbient);
        f("ambient", ambient);
    }

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool applied_ = false;
    bool oldFog_ = false;
    Color oldFogColor_;
    int oldMode_ = 0;
    float oldStart_ = 0.0f;
    float oldEnd_ = 0.0f;
    Color oldAmbient_;
};

/// Moves the main texture of its renderer's own material by `speed` texture widths per second (game time), wrapping
/// the offset so it stays small.
class TextureScroll : public Behaviour {
  public:
    const char *TypeName() const override { return "TextureScroll"; }
    Vector2 speed{0.0f, 0.05f};
    template <class F> void Fields(F &f) { f("speed", speed); }
    void Update() override;
};

} // namespace engine
