/*
 * Steps a value by frame time towards a random target, fixing the direction when the target is
 * drawn.
 */
#include "game/stage/lerpdata.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

lerpdata::lerpdata() { getnext(); }

void lerpdata::getnext() {
    next = engine::Random::Range(kLow, kHigh);
    isbig = next < now;
}

float lerpdata::update() {
    const float step = engine::Time::deltaTime() * kRate;
    if (isbig) {
        now -= step;
        // now keeps its overshoot of up to one step, 0.0004 for a 0.02 s frame.
        if (now < next)
            getnext();
    } else {
        now += step;
        if (now > next)
            getnext();
    }
    return now;
}

} // namespace game
