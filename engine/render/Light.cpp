/*
 * Registers lights in one shared list while they are enabled, and holds the scene-wide lighting
 * settings. The list holds plain pointers, so the destructor removes the light as OnDisable does.
 * MainDirectional searches that list on each call and caches nothing.
 */
#include "engine/render/Light.h"

#include "engine/render/EnabledList.h"

namespace engine {

using Lights = EnabledList<Light>;

Light::~Light() { Lights::Remove(this, listed_); }

void Light::OnEnable() { Lights::Add(this, listed_); }

void Light::OnDisable() { Lights::Remove(this, listed_); }

const std::vector<Light *> &Light::Enabled() { return Lights::Items(); }

Light *Light::MainDirectional() {
    Light *best = nullptr;
    float bestPower = -1.0f;
    for (Light *l : Lights::Items()) {
        if (l->type != LightType::Directional)
            continue;
        // White at intensity 1 scores 3. Starting from -1 lets a black light, scoring 0, still be
        // chosen over null, and on a tie the light listed first stays.
        float power = (l->color.r + l->color.g + l->color.b) * l->intensity;
        if (power > bestPower) {
            best = l;
            bestPower = power;
        }
    }
    return best;
}

Color RenderSettings::ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.0f};
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;
float RenderSettings::shadowDistance = 60.0f;
int RenderSettings::shadowResolution = 1024;

// Repeats the initial values above, so a changed default must be changed in both places.
void RenderSettings::Reset() {
    ambientLight = {0.212f, 0.227f, 0.259f, 1.0f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    shadowDistance = 60.0f;
    shadowResolution = 1024;
}

} // namespace engine
