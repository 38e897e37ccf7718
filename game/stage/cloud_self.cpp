/*
 * Drifts one cloud each frame and, once its local position leaves the spawner's box, destroys it
 * and lowers the spawner's count. Start has to find the spawner on the parent first; without one
 * the cloud keeps drifting and Update does not remove it.
 */
#include "game/stage/cloud_self.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

void cloud_self::Start() {
    cloud_behav::ReseedFromClock();
    if (engine::Transform *parent = transform().parent())
        cld_behav = parent->GetComponent<cloud_behav>();
    if (!cld_behav)
        engine::Debug::LogErrorf("cloud_self on '{}': its parent has no cloud_behav", gameObject().name());
    prt_sys = GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem *particles = prt_sys.Get()) {
        particles->main().startSize = static_cast<float>(engine::Random::Range(kMinSize, kMaxSize));
        particles->main().startRotation =
            engine::Vector3(0.f, 0.f, static_cast<float>(engine::Random::Range(kMinRoll, kMaxRoll)));
    }
}

void cloud_self::Update() {
    // The x step is per frame, the z step per second.
    transform().Translate(engine::Vector3(speed, 0.f, speed * engine::Time::deltaTime()));
    cloud_behav *spawner = cld_behav.Get();
    if (gone_ || !spawner || space_cluster(transform().localPosition()))
        return;
    // Set before the count drops, so a further Update of this object cannot take the same cloud
    // off twice.
    gone_ = true;
    engine::Object::Destroy(&gameObject());
    --spawner->cloud_count_cur;
}

bool cloud_self::space_cluster(const engine::Vector3 &pos) const {
    const cloud_behav *spawner = cld_behav.Get();
    if (!spawner)
        return true;
    // Both ends are excluded: a cloud at exactly x = 0 or x = clusterx is already outside.
    return pos.x > 0.f && pos.x < spawner->clusterx && pos.z > 0.f && pos.z < spawner->clusterz;
}

} // namespace game
