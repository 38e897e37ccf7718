/*
 * Carries a pooled bullet from the aimed shot to its return to the pool. Active sorts the aimed
 * collider: nothing and scenery send the bullet straight back, an ordinary shot at a target
 * applies its hit at once, and a scoped shot starts bullet time and applies the hit when the
 * flight tween ends. Bullet time changes shared state, namely the global time scale and the scene
 * cameras' culling masks, and OnDisable puts both back. Flights remember the target's pool lease,
 * so a late hit cannot land on a recycled object.
 */
#include "game/stage/BulletScript.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/fx/MeshFracture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/GameState.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {

constexpr float kFlightSpeedDivisor = 10.f;
constexpr float kFlightSecondsPerStep = 0.01f;

bool HasTag(const engine::GameObject &go, std::initializer_list<const char *> tags) {
    for (const char *t : tags) {
        if (go.CompareTag(t))
            return true;
    }
    return false;
}

// The pooled object a hit object belongs to (itself or the nearest ancestor the pool handed out) and its lease.
std::pair<engine::GameObject *, std::uint64_t> PooledOwner(engine::GameObject &go) {
    if (!GameObjectPool::HasInstance())
        return {nullptr, 0};
    const GameObjectPool &pool = GameObjectPool::Instance();
    for (engine::Transform *t = &go.transform(); t; t = t->parent())
        if (const std::uint64_t lease = pool.LeaseOf(t->gameObject()))
            return {&t->gameObject(), lease};
    return {nullptr, 0};
}

float SceneCameraYawRadians() {
    float yaw = 0.f;
    if (engine::GameObject *sceneCamera = engine::GameObject::Find("SceneCamera")) {
        if (sceneCamera->transform().childCount() > 0)
            yaw = sceneCamera->transform().GetChild(0).eulerAngles().y;
    }
    // Brings a yaw of -90 to 270 degrees before converting to radians. Without the camera or its
    // child the yaw stays 0, which points along +z.
    return std::fmod(yaw + 360.f, 360.f) * engine::Mathf::Deg2Rad;
}

} // namespace

// The holder carries the AudioSource that PlayOnParent uses, so a shot's sound does not depend on
// the bullet staying active.
engine::Transform &BulletScript::BulletPool() {
    engine::Transform &gm = GameManager::Instance().transform();
    if (engine::Transform *holder = gm.Find(kHolderName))
        return *holder;
    engine::GameObject &made = engine::GameObject::Create(kHolderName, &gm);
    made.AddComponent<engine::AudioSource>();
    return made.transform();
}

void BulletScript::CloseAll() {
    if (!GameObjectPool::HasInstance())
        return;
    // Every pooled bullet, whatever its template: ordinary, scoped and untargeted ones.
    std::vector<engine::Ref<BulletScript>> flying;
    // Bullets are gathered first and closed afterwards, because Close returns them to the pool
    // whose containers are being walked here.
    for (const auto &[name, objects] : GameObjectPool::Instance().gameObjectPool) {
        for (const auto &b : objects) {
            if (!b || !b->activeSelf())
                continue;
            if (auto *bs = b->GetComponent<BulletScript>())
                flying.emplace_back(bs);
        }
    }
    for (auto &bs : flying) {
        if (bs)
            bs->Close();
    }
}

// Rounds up, so any positive sum pays at least 1: a sum of 1 at 0.2 gives 1, and a sum of 0 gives
// 0.
int BulletScript::CeilAward(int sumAttack, float fraction) {
    const float product = static_cast<float>(sumAttack) * fraction;
    return static_cast<int>(std::ceil(product));
}

// Each ring includes its inner edge and excludes its outer one, so 0.1 belongs to the second ring;
// 0.5 and beyond pays nothing. The result is cut, not rounded up as in CeilAward: a sum of 50 at
// distance 0.25 gives 14.5 and pays 14.
int BulletScript::RingAward(int sumAttack, float d) {
    float fraction = 0.f;
    if (d >= 0.f && d < 0.1f) {
        fraction = 0.4f;
    } else if (d >= 0.1f && d < 0.2f) {
        fraction = 0.34f;
    } else if (d >= 0.2f && d < 0.3f) {
        fraction = 0.29f;
    } else if (d >= 0.3f && d < 0.4f) {
        fraction = 0.2f;
    } else if (d >= 0.4f && d < 0.5f) {
        fraction = 0.1f;
    }
    const float product = static_cast<float>(sumAttack) * fraction;
    return static_cast<int>(std::trunc(product));
}

void BulletScript::OnEnable() {
    if (!fracture_)
        fracture_ = engine::GameObject::FindObjectOfType<engine::MeshFracture>();
    if (ShowSlowCamera && bulletObj) {
        bulletObj->SetLocalRotation(engine::Quat::identity());
        // The camera rig is copied once and kept under the bullet model, so later lives of the
        // same bullet reuse it.
        if (!CameraClone && SlowCamera) {
            CameraClone = &engine::Instantiate(*SlowCamera, bulletObj.Get(), false);
        }
        // Bullet time turns the copy on; a fresh flight starts with it off.
        if (CameraClone)
            CameraClone->SetActive(false);
    }
}

void BulletScript::OnDisable() {
    // The two lists run in parallel, as BulletTime filled them, so each mask goes back to its own
    // camera. Cameras destroyed in the meantime are skipped.
    for (size_t i = 0; i < cms.size(); ++i) {
        if (cms[i] && i < cmsCullingMasks.size())
            cms[i]->cullingMask = cmsCullingMasks[i];
    }
    cmsCullingMasks.clear();
    cms.clear();
    if (ShowSlowCamera) {
        if (engine::Transform *model = transform().Find("子弹"))
            model->gameObject().SetActive(false);
    }
    DeactivateSlowCamera();
    if (flight_) {
        // False ends the tween without completing it, so a bullet switched off in mid-flight does
        // not deliver its late hit.
        flight_->Kill(false);
        flight_.reset();
    }
    isBulletShotOut = false;
    engine::Time::SetTimeScale(1.f);
}

void BulletScript::Update() {
    // An untargeted bullet has no flight tween and advances here instead: at speed 50 and a frame
    // of 0.02 s it moves 1 unit.
    if (isMoveOnNoTarget)
        transform().Translate(engine::Vector3(0, 0, 1) * untargetSpeed * engine::Time::deltaTime());
}

void BulletScript::OnTriggerEnter(engine::Collider &other) {
    if (!other.gameObject().CompareTag("RIVERSurface"))
        return;
    ParticleManager::Instance().PlayParticle(EParticleType::水花溅落,
                                             other.ClosestPointOnBounds(transform().position()),
                                             engine::Quat::Euler(-90.f, 0.f, 0.f), 1.f, true);
}

void BulletScript::DeactivateSlowCamera() {
    if (CameraClone)
        CameraClone->SetActive(false);
}

void BulletScript::ReturnToPool() {
    if (GameObjectPool::HasInstance()) {
        GameObjectPool::Instance().CloseGameObjectImmediately(&gameObject());
    } else {
        gameObject().SetActive(false);
    }
}

// The clip stays on the source after this call, and HitedEffect later plays whatever clip it finds
// there.
void BulletScript::PlayOnParent(const std::shared_ptr<engine::AudioClip> &clip) {
    engine::Transform *parent = transform().parent();
    auto *source = parent ? parent->gameObject().GetComponent<engine::AudioSource>() : nullptr;
    if (!source)
        return;
    source->clip = clip;
    source->Play();
}

void BulletScript::Active(const engine::Vector3 &pos, engine::Collider *c, bool sr, float influenceLength,
                          engine::Transform &guntrans, const engine::RaycastHit &aimHit, WeaponScript *weapon) {
    (void)influenceLength;
    weaponScript = weapon;
    hit = aimHit;
    if (weapon) {
        // The table's power is cut to a whole number, 37.8 becoming 37, and a weapon without a row
        // gets 0. With no weapon passed, Power keeps its earlier value.
        const MyWeaponData *row = MyData::GetMyWeaponDataByID(weapon->id);
        Power = row ? static_cast<int>(std::trunc(row->power)) : 0;
    }
    // A flight left from an earlier shot must end before this one, or its completion would return
    // the bullet during the new flight.
    if (flight_) {
        flight_->Kill(false);
        flight_.reset();
    }
    if (!c) {
        engine::Time::SetTimeScale(1.f);
        DeactivateSlowCamera();
        ReturnToPool();
        return;
    }
    engine::GameObject &go = c->gameObject();
    if (HasTag(go, {"sceneobj", "rock"})) {
        engine::Time::SetTimeScale(1.f);
        DeactivateSlowCamera();
        PlayOnParent(groundshot);
        ReturnToPool();
        // The effect object is looked up on the first scenery hit and then kept. Stopping it
        // before playing restarts a burst that is still running.
        if (!hitfx) {
            if (engine::GameObject *light = engine::GameObject::Find("ShowModelLight")) {
                if (light->transform().childCount() > 0)
                    hitfx = &light->transform().GetChild(0).gameObject();
            }
        }
        if (hitfx) {
            hitfx->transform().SetPosition(pos);
            if (auto *ps = hitfx->GetComponent<engine::ParticleSystem>()) {
                ps->Stop();
                ps->Play();
            }
        }
        return;
    }
    // No row of the hit table has this tag, so for the tag alone the call only stops the bullet's
    // own sound, restores time and plays the holder's clip. The target check below then returns
    // the bullet.
    if (go.CompareTag("RIVERSurface"))
        HitedEffect(c);
    // These are the name and tags of the hit table's rows and must stay in step with it: an object
    // missing here never reaches its handler.
    const bool target = go.name() == "head" || HasTag(go, {"Enemy", "Bird", "Trochilidae", "Duck", "qiqiu", "qiqiu2",
                                                           "kuaitingbazi", "yuantong", "jiuping", "wurenji"});
    if (!target) {
        engine::Time::SetTimeScale(1.f);
        DeactivateSlowCamera();
        ReturnToPool();
        return;
    }
    if (sr) {
        BulletTime();
    } else {
        HitedEffect(c);
    }
    // A hit may already have returned the bullet; its flight is then only for show and is not started.
    if (!gameObject().activeSelf())
        return;
    const float a = SceneCameraYawRadians();
    // Starts the flight 5 units from the gun along the scene camera's yaw: at yaw 0 the offset is
    // (0, 0, 5), at 90 degrees (5, 0, 0).
    transform().SetPosition(guntrans.position() + engine::Vector3(5.f * std::sin(a), 0.f, 5.f * std::cos(a)));
    targetpos = pos;
    transform().LookAt(pos);
    // Works out at a thousandth of a second per unit, so 200 units take 200 / 10 * 0.01 = 0.2 s.
    const float duration = glm::length(pos - transform().position()) / kFlightSpeedDivisor * kFlightSecondsPerStep;
    flightTarget_ = c;
    flightSr_ = sr;
    // Taken at launch, so that arrival can compare it with the lease the same object holds by
    // then.
    const auto [owner, lease] = PooledOwner(go);
    flightOwner_ = owner;
    flightLease_ = lease;
    flight_ = engine::DOLocalMove(transform(), pos, duration);
    flight_->SetEase(engine::Ease::Linear);
    engine::Ref<BulletScript> self(this);
    flight_->OnComplete([self] {
        if (!self)
            return;
        // Dropped before the hit and the return, so that OnDisable finds no flight to kill while
        // this tween is still inside its own callback.
        self->flight_.reset();
        isBulletShotOut = false;
        if (self->flightSr_ && self->ArrivesAtItsTarget())
            self->HitedEffect(self->flightTarget_.Get());
        // Needed after handlers such as AnimalHit, which leave the bullet out, and for flights
        // that apply no hit on arrival.
        self->ReturnToPool();
    });
}

bool BulletScript::ArrivesAtItsTarget() const {
    // A lost stage pays nothing more, and a target the pool took back and handed out again is another target.
    if (GameManager::Instance().gameState == GameState::Die)
        return false;
    if (flightLease_ == 0)
        return true;
    // If the target left the pool under lease 7 and now holds lease 8, the shot was aimed at an
    // earlier life and applies nothing.
    return flightOwner_ && GameObjectPool::Instance().LeaseOf(*flightOwner_) == flightLease_;
}

void BulletScript::BulletTime() {
    isBulletShotOut = true;
    cms.clear();
    cmsCullingMasks.clear();
    if (engine::GameObject *main = engine::GameObject::FindWithTag("MainCamera")) {
        if (main->transform().childCount() > 0) {
            for (engine::Camera *cam :
                 main->transform().GetChild(0).gameObject().GetComponentsInChildren<engine::Camera>()) {
                if (!cam->isActiveAndEnabled())
                    continue;
                cms.emplace_back(cam);
                // The mask is saved before it is set to 0; the other way round OnDisable would
                // restore 0 and the camera would go on drawing nothing.
                cmsCullingMasks.push_back(cam->cullingMask);
                cam->cullingMask = 0;
            }
        }
    }
    PlayOnParent(bulletfly);
    engine::Time::SetTimeScale(kBulletTimeScale);
    if (CameraClone)
        CameraClone->SetActive(true);
}

// Ends the bullet without applying a pending hit, since the flight is killed rather than
// completed. CloseAll uses it for bullets still in play.
void BulletScript::Close() {
    if (flight_) {
        flight_->Kill(false);
        flight_.reset();
    }
    engine::Time::SetTimeScale(1.f);
    ReturnToPool();
    engine::Transform *parent = transform().parent();
    if (auto *source = parent ? parent->gameObject().GetComponent<engine::AudioSource>() : nullptr)
        source->Stop();
    if (hitfx) {
        if (auto *ps = hitfx->GetComponent<engine::ParticleSystem>())
            ps->Stop();
    }
}

void BulletScript::Explode(engine::GameObject &go, int number) {
    if (!fracture_)
        fracture_ = engine::GameObject::FindObjectOfType<engine::MeshFracture>();
    // The target keeps what its shot broke, so a new life from the pool starts whole.
    engine::Ref<BirdBase> owner(go.GetComponentInParent<BirdBase>());
    std::vector<engine::Ref<engine::GameObject>> pieces;
    if (fracture_) {
        engine::FractureBlast blast;
        blast.direction = transform().forward();
        blast.force = 3.f;
        blast.radius = 0.2f;
        blast.selfExplode = false;
        pieces = fracture_->Shatter(go, number, blast);
    } else {
        // Without a fracture component the object is just hidden. AlreadyShattered tests exactly
        // that, so another pellet on it still pays nothing.
        go.SetActive(false);
    }
    if (owner)
        owner->KeepShattered(go, pieces);
}

} // namespace game
