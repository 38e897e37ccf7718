#include "game/stage/BulletScript.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/fx/CombatTextOverlay.h"
#include "engine/fx/MeshFracture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/DieBoolController.h"
#include "game/stage/FlyWords.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"
#include "game/stage/Wurenji.h"

namespace game {

namespace {

constexpr float kCentreRayLength = 1000.f;
constexpr float kCombatTextDrop = 0.25f;
constexpr float kFlightSpeedDivisor = 10.f;
constexpr float kFlightSecondsPerStep = 0.01f;

bool HasTag(const engine::GameObject &go, std::initializer_list<const char *> tags) {
    for (const char *t : tags) {
        if (go.CompareTag(t))
            return true;
    }
    return false;
}

int SumAttack() {
    WaveManager *wave = WaveManager::_instance.Get();
    return wave ? wave->sumAttack : 0;
}

float SceneCameraYawRadians() {
    float yaw = 0.f;
    if (engine::GameObject *sceneCamera = engine::GameObject::Find("SceneCamera")) {
        if (sceneCamera->transform().childCount() > 0)
            yaw = sceneCamera->transform().GetChild(0).eulerAngles().y;
    }
    return std::fmod(yaw + 360.f, 360.f) * engine::Mathf::Deg2Rad;
}

} // namespace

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

int BulletScript::CeilAward(int sumAttack, float fraction) {
    const float product = static_cast<float>(sumAttack) * fraction;
    return static_cast<int>(std::ceil(product));
}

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
        if (!CameraClone && SlowCamera) {
            CameraClone = &engine::Instantiate(*SlowCamera, bulletObj.Get(), false);
        }
        // Bullet time turns the copy on; a fresh flight starts with it off.
        if (CameraClone)
            CameraClone->SetActive(false);
    }
}

void BulletScript::OnDisable() {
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
        flight_->Kill(false);
        flight_.reset();
    }
    isBulletShotOut = false;
    engine::Time::SetTimeScale(1.f);
}

void BulletScript::Update() {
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
        const MyWeaponData *row = MyData::GetMyWeaponDataByID(weapon->id);
        Power = row ? static_cast<int>(std::trunc(row->power)) : 0;
    }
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
    if (go.CompareTag("RIVERSurface"))
        HitedEffect(c);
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
    transform().SetPosition(guntrans.position() + engine::Vector3(5.f * std::sin(a), 0.f, 5.f * std::cos(a)));
    targetpos = pos;
    transform().LookAt(pos);
    const float duration = glm::length(pos - transform().position()) / kFlightSpeedDivisor * kFlightSecondsPerStep;
    flightTarget_ = c;
    flightSr_ = sr;
    flight_ = engine::DOLocalMove(transform(), pos, duration);
    flight_->SetEase(engine::Ease::Linear);
    engine::Ref<BulletScript> self(this);
    flight_->OnComplete([self] {
        if (!self)
            return;
        self->flight_.reset();
        isBulletShotOut = false;
        if (self->flightSr_)
            self->HitedEffect(self->flightTarget_.Get());
        self->ReturnToPool();
    });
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
    if (!fracture_) {
        go.SetActive(false);
        return;
    }
    engine::FractureBlast blast;
    blast.direction = transform().forward();
    blast.force = 3.f;
    blast.radius = 0.2f;
    blast.selfExplode = false;
    fracture_->Shatter(go, number, blast);
}

void BulletScript::ShowCombatText(engine::Collider &c, int number, bool critical) {
    if (auto *overlay = engine::CombatTextOverlay::Instance()) {
        overlay->ShowNumber(c.transform().position() - engine::Vector3(0.f, kCombatTextDrop, 0.f), number, critical);
    }
}

bool BulletScript::CentreRay(engine::RaycastHit &out) const {
    out = engine::RaycastHit{};
    engine::Camera *cam = weaponScript && weaponScript->gunCamera ? weaponScript->gunCamera.Get() : nullptr;
    if (!cam)
        return false;
    const engine::Vector3 centre(static_cast<float>(engine::Screen::width() / 2),
                                 static_cast<float>(engine::Screen::height() / 2), 0.f);
    return engine::Physics::Raycast(cam->ScreenPointToRay(centre), out, kCentreRayLength);
}

engine::Transform *BulletScript::ModelChild(const BirdBase &fish, int index) {
    if (!fish.modelfather)
        return nullptr;
    engine::Transform &father = fish.modelfather->transform();
    return index < father.childCount() ? &father.GetChild(index) : nullptr;
}

engine::GameObject *BulletScript::StuckBullet() {
    if (!bulletprefub)
        return nullptr;
    return &engine::Instantiate(*bulletprefub, transform().position(), transform().rotation());
}

void BulletScript::HitedEffect(engine::Collider *c, float influenceLength) {
    (void)influenceLength;
    if (!c)
        return;
    if (auto *own = GetComponent<engine::AudioSource>())
        own->Stop();
    engine::Time::SetTimeScale(1.f);
    GameManager &gm = GameManager::Instance();
    engine::GameObject &go = c->gameObject();
    const int sumAttack = SumAttack();
    engine::Ref<engine::Collider> keep(c);

    if (go.name() == "head") {
        ShowCombatText(*c, 2 * Power, true);
        ReturnToPool();
        if (auto *animal = go.GetComponentInParent<GroundAniBase>()) {
            animal->Attacked(2 * Power);
        } else if (auto *fish = go.GetComponentInParent<BirdBase>()) {
            engine::Ref<BirdBase> target(fish);
            engine::GameObject *stuck = StuckBullet();
            engine::RaycastHit ray;
            if (CentreRay(ray)) {
                engine::Transform *first = ModelChild(*fish, 0);
                if (first && first->name() == BirdBase::kHeadBone) {
                    if (gm.bulletShotPoint)
                        gm.bulletShotPoint->transform().SetPosition(ray.point);
                    if (stuck) {
                        stuck->transform().SetPosition(c->ClosestPointOnBounds(transform().position()));
                        stuck->transform().SetParent(first, true);
                    }
                } else if (stuck) {
                    stuck->transform().SetPosition(ray.point);
                    stuck->transform().SetParent(ModelChild(*fish, 1), true);
                }
                if (stuck)
                    stuck->transform().SetLocalScale(engine::Vector3(1.f));
            }
            if (target)
                target->Attacked(2 * Power, ray);
        }
        PlayOnParent(normalshot);
    }
    if (keep && go.CompareTag("Enemy")) {
        PlayOnParent(normalshot);
        ShowCombatText(*c, Power, false);
        if (auto *animal = go.GetComponent<GroundAniBase>()) {
            animal->Attacked(Power);
        } else {
            engine::Debug::LogError(
                fmt::format("BulletScript: \"{}\" is tagged Enemy without a GroundAniBase", go.name()));
        }
    }
    if (keep && go.CompareTag("Bird")) {
        engine::Time::SetTimeScale(1.f);
        engine::GameObject *stuck = StuckBullet();
        engine::Debug::Log("11111111111111111111111111111");
        engine::Ref<BirdBase> fish(go.GetComponent<BirdBase>());
        engine::RaycastHit ray;
        const bool rayHit = CentreRay(ray);
        if (rayHit)
            engine::Debug::Log("3333333333333333333333333333333333333");
        if (stuck && fish) {
            engine::Transform *first = ModelChild(*fish, 0);
            if (rayHit && !(first && first->name() == BirdBase::kHeadBone)) {
                stuck->transform().SetPosition(ray.point);
                stuck->transform().SetParent(ModelChild(*fish, 1), true);
            } else {
                stuck->transform().SetPosition(c->ClosestPointOnBounds(transform().position()));
                stuck->transform().SetParent(first, true);
            }
            stuck->transform().SetLocalScale(engine::Vector3(1.f));
        }
        PlayOnParent(normalshot);
        ShowCombatText(*c, Power, false);
        ReturnToPool();
        if (fish) {
            fish->Attacked(Power, ray);
        } else {
            engine::Debug::LogError(fmt::format("BulletScript: \"{}\" is tagged Bird without a BirdBase", go.name()));
        }
    }
    if (keep && go.CompareTag("qiqiu")) {
        ReturnToPool();
        Explode(go, kExplodeFragments);
        if (auto *crate = go.GetComponentInParent<Qiqiu>())
            crate->parachuteFlyAway();
        engine::Time::SetTimeScale(1.f);
        engine::Debug::Log(fmt::format("{}WaveManager._instance.sumAttack", sumAttack));
        if (go.name() == "箱子") {
            AudioManager::Instance().PlaySound(AudioType::击中木箱);
            gm.BulletNumber(gm.BulletNumber() + gm.hitBoxAddBulletNum);
        } else {
            AudioManager::Instance().PlaySound(AudioType::击中南瓜);
            gm.NowScore(gm.NowScore() + CeilAward(sumAttack, 0.2f));
        }
    }
    if (keep && (go.CompareTag("qiqiu2") || go.CompareTag("yuantong"))) {
        ReturnToPool();
        Explode(go, kExplodeFragments);
        gm.NowScore(gm.NowScore() + CeilAward(sumAttack, 0.2f));
        if (go.CompareTag("qiqiu2")) {
            AudioManager::Instance().PlaySound(AudioType::击中气球);
        } else {
            engine::Debug::Log("击中圆桶");
            AudioManager::Instance().PlaySound(AudioType::击中圆桶);
        }
    }
    if (keep && go.CompareTag("jiuping")) {
        ReturnToPool();
        Explode(go, kExplodeFragments);
        gm.NowScore(gm.NowScore() + CeilAward(sumAttack, 0.1f));
        AudioManager::Instance().PlaySound(AudioType::击中酒瓶);
    }
    if (keep && go.CompareTag("kuaitingbazi"))
        RingHit(*c, go.GetComponentInParent<OpponentKuaiting>());
    if (keep && go.CompareTag("wurenji"))
        RingHit(*c, go.GetComponentInParent<Wurenji>());
    if (keep && (go.CompareTag("Trochilidae") || go.CompareTag("Duck")))
        FlyingTargetHit(*c);
    // The hit sound plays on the pool's source in every case.
    engine::Transform *parent = transform().parent();
    if (auto *source = parent ? parent->gameObject().GetComponent<engine::AudioSource>() : nullptr) {
        if (source->clip)
            source->Play();
    }
}

template <class Board> void BulletScript::RingHit(engine::Collider &c, Board *owner) {
    GameManager &gm = GameManager::Instance();
    ReturnToPool();
    const engine::Vector3 p = c.ClosestPointOnBounds(transform().position());
    if (engine::GameObject *stuck = StuckBullet()) {
        stuck->transform().SetPosition(p + engine::Vector3(0.2f, 0.f, 0.f));
        stuck->transform().SetParent(&c.transform(), true);
        if (owner)
            owner->swords.emplace_back(stuck);
    }
    engine::Debug::Log("111111111 2222222222222");
    // The board's centre: its owner's "bazicenter", else a child of that name, else the board itself.
    engine::Transform *centre = owner && owner->bazicenter ? owner->bazicenter.Get() : nullptr;
    for (engine::Transform *t = &c.transform(); t && !centre; t = t->parent())
        centre = t->Find("bazicenter");
    const engine::Vector3 cp = centre ? centre->position() : c.transform().position();
    const float d = glm::length(engine::Vector3(0.f, p.y, p.z) - engine::Vector3(0.f, cp.y, cp.z));
    engine::Debug::Log(fmt::format("{}changdu", d));
    const int award = RingAward(SumAttack(), d);
    if (owner && owner->bazifenshu)
        owner->bazifenshu->SetWord(std::to_string(award));
    gm.NowScore(gm.NowScore() + award);
    AudioManager::Instance().PlaySound(AudioType::击中靶子);
}

void BulletScript::FlyingTargetHit(engine::Collider &c) {
    engine::Time::SetTimeScale(1.f);
    engine::Ref<BirdBase> target(c.gameObject().GetComponentInParent<BirdBase>());
    if (target)
        target->Die();
    ReturnToPool();
    engine::RaycastHit ray;
    const bool rayHit = CentreRay(ray);
    if (engine::GameObject *stuck = StuckBullet()) {
        stuck->transform().SetParent(&c.transform(), true);
        stuck->transform().SetPosition(rayHit ? ray.point : c.ClosestPointOnBounds(transform().position()));
        stuck->transform().SetLocalScale(engine::Vector3(1.f));
        // Also on a miss the bullet becomes the target's own, so it goes when the target is recycled.
        if (target)
            target->sword = stuck;
    }
    ParticleManager::Instance().PlayParticle(EParticleType::击中鸟雀, rayHit ? ray.point : engine::Vector3(0.f),
                                             engine::Quat::Euler(0.f, 0.f, 0.f), 1.f, true);
    if (auto *award = c.gameObject().GetComponentInParent<DieBoolController>())
        award->DieBoolSize();
}

} // namespace game
