/*
 * Applies a scene's fog and ambient light to the global RenderSettings and puts the earlier values
 * back afterwards, and scrolls a texture by moving its material's offset each update.
 */
#include "engine/render/SceneAtmosphere.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace engine {

void SceneAtmosphere::OnEnable() {
    // Only the first enable saves; a repeated one would otherwise store this component's own
    // values as the old ones.
    if (!applied_) {
        oldFog_ = RenderSettings::fog;
        oldFogColor_ = RenderSettings::fogColor;
        oldMode_ = static_cast<int>(RenderSettings::fogMode);
        oldStart_ = RenderSettings::fogStartDistance;
        oldEnd_ = RenderSettings::fogEndDistance;
        // Saved even when setAmbient is off, because OnDisable writes it back either way.
        oldAmbient_ = RenderSettings::ambientLight;
        applied_ = true;
    }
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = fogStart;
    // Keeps the fog range above zero: a start of 60 with an end of 50 gives an end of 60.01.
    RenderSettings::fogEndDistance = std::max(fogEnd, fogStart + 0.01f);
    if (setAmbient)
        RenderSettings::ambientLight = ambient;
}

void SceneAtmosphere::OnDisable() {
    if (!applied_)
        return;
    RenderSettings::fog = oldFog_;
    RenderSettings::fogColor = oldFogColor_;
    RenderSettings::fogMode = static_cast<FogMode>(oldMode_);
    RenderSettings::fogStartDistance = oldStart_;
    RenderSettings::fogEndDistance = oldEnd_;
    RenderSettings::ambientLight = oldAmbient_;
    applied_ = false;
}

void TextureScroll::Update() {
    auto *r = gameObject().GetComponent<Renderer>();
    // Leaves before material() would add a slot to an empty list.
    if (!r || r->sharedMaterials.empty())
        return;
    auto m = r->material();
    Vector4 &st = m->mainTextureScaleOffset;
    float dt = Time::deltaTime();
    // On a repeating texture, whole widths make no visible difference: 0.998 + 0.005 becomes
    // 0.003. A negative speed keeps the offset between -1 and 0.
    st.z = std::fmod(st.z + speed.x * dt, 1.0f);
    st.w = std::fmod(st.w + speed.y * dt, 1.0f);
}

} // namespace engine
