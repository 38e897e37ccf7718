#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light *> &Listed() {
    static std::vector<Light *> list;
    return list;
}
} // namespace

Light::~Light() { Unlist(); }

void Light::OnEnable() {
    if (!listed_) {
        Listed().push_back(this);
        listed_ = true;
    }
}

void Light::OnDisable() { Unlist(); }

void Light::Unlist() {
    if (!listed_)
        return;
    auto &list = Listed();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    listed_ = false;
}

const std::vector<Light *> &Light::Enabled() { return Listed(); }

Light *Light::MainDirectional() {
    Light *best = nullptr;
    float bestPower = -1.0f;
    for (Light *l : Listed()) {
        if (l->type != LightType::Directional)
            continue;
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

void RenderSettings::Reset() {
    ambientLight = {0.212f, 0.227f, 0.259f, 1.0f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
}

} // namespace engine
