#include "engine/render/ImageEffect.h"

#include "engine/core/Time.h"

namespace engine {

EffectPass AnalogTvEffect::Pass() const {
    EffectPass p;
    p.kind = "AnalogTv";
    p.params[0] = {scanlineCount, scale, noiseIntensity, scanlineIntensity};
    // The noise moves with real time so it also runs while game time is slowed or stopped.
    p.params[1] = {distortion, cubicDistortion, grayscale ? 1.0f : 0.0f, Time::realtimeSinceStartup()};
    return p;
}

EffectPass WhiteBalanceEffect::Pass() const {
    EffectPass p;
    p.kind = "WhiteBalance";
    p.params[0] = white.ToVector4();
    p.params[1] = {mode == Mode::Complex ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    return p;
}

} // namespace engine
