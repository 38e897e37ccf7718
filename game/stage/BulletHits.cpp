// The hits of a bullet: one table from the hit object's name or tag to what its hit does.
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/fx/CombatTextOverlay.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/stage/BirdBase.h"
#include "game/stage/BulletScript.h"
#include "game/stage/DieBoolController.h"
#include "game/stage/FlyWords.h"
#include "game/stage/FlyWordsInScreen.h"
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

// Gives 0 when there is no wave manager, so the awards computed from it come out as 0 too.
int SumAttack() {
    WaveManager *wave = WaveManager::_instance.Get();
    return wave ? wave->sumAttack : 0;
}

// A shot breaks a target once in each of its lives: pellets of one blast, or bullets aimed before the first broke
// it, find it already in pieces and pay nothing. The pool makes it whole when it hands it out again.
bool AlreadyShattered(const engine::GameObject &go) { return !go.activeInHierarchy(); }

} // namespace

void BulletScript::ShowCombatText(engine::Collider &c, int number, bool critical) {
    if (auto *overlay = engine::CombatTextOverlay::Instance()) {
        overlay->ShowNumber(c.transform().position() - engine::Vector3(0.f, kCombatTextDrop, 0.f), number, critical);
    }
}

// Clears the result before anything can fail, so a missing camera leaves an empty hit. HeadHit and
// FishHit pass that result on to Attacked whether or not the ray struck.
bool BulletScript::CentreRay(engine::RaycastHit &out) const {
    out = engine::RaycastHit{};
    engine::Camera *cam = weaponScript && weaponScript->gunCamera ? weaponScript->gunCamera.Get() : nullptr;
    if (!cam)
        return false;
    // The halving is done on integers, so a width of 1081 aims at pixel 540.
    const engine::Vector3 centre(static_cast<float>(engine::Screen::width() / 2),
                                 static_cast<float>(engine::Screen::height() / 2), 0.f);
    return engine::Physics::Raycast(cam->ScreenPointToRay(centre), out, kCentreRayLength);
}

// Gives null both for a target without a model father and for an index past the last child, so
// callers must test the result before reading its name. Only the upper bound is checked; the index
// must not be negative.
engine::Transform *BulletScript::ModelChild(const BirdBase &fish, int index) {
    if (!fish.modelfather)
        return nullptr;
    engine::Transform &father = fish.modelfather->transform();
    return index < father.childCount() ? &father.GetChild(index) : nullptr;
}

// Makes a separate copy to leave in the target, because the flying bullet itself goes back to the
// pool. The copy starts at this bullet's pose, and callers then move and parent it.
engine::GameObject *BulletScript::StuckBullet() {
    if (!bulletprefub)
        return nullptr;
    return &engine::Instantiate(*bulletprefub, transform().position(), transform().rotation());
}

// Every row whose name or tag the hit object has applies, in this order; a collider can meet more than one (a
// "head" that is also tagged). A row after the first applies only while the collider is still there.
const std::vector<BulletScript::HitRow> &BulletScript::HitTable() {
    // Built once and shared by all bullets. A new target tag also has to be added to the list in
    // BulletScript::Active, or the bullet is returned before this table is consulted.
    static const std::vector<HitRow> table{
        {HitKey::Name, {"head"}, &BulletScript::HeadHit, false},
        {HitKey::Tag, {"Enemy"}, &BulletScript::AnimalHit, true},
        {HitKey::Tag, {"Bird"}, &BulletScript::FishHit, true},
        {HitKey::Tag, {"qiqiu"}, &BulletScript::ParachuteHit, true},
        {HitKey::Tag, {"qiqiu2", "yuantong"}, &BulletScript::BalloonOrBarrelHit, true},
        {HitKey::Tag, {"jiuping"}, &BulletScript::BottleHit, true},
        {HitKey::Tag, {"kuaitingbazi"}, &BulletScript::SpeedboatBoardHit, true},
        {HitKey::Tag, {"wurenji"}, &BulletScript::DroneBoardHit, true},
        {HitKey::Tag, {"Trochilidae", "Duck"}, &BulletScript::FlyingTargetHit, true},
    };
    return table;
}

bool BulletScript::HitRow::Matches(const engine::GameObject &go) const {
    for (const char *value : values)
        if (key == HitKey::Name ? go.name() == value : go.CompareTag(value))
            return true;
    return false;
}

// Applies a hit in three steps: silence the bullet and restore normal time, run the matching rows,
// then play the holder's sound. Active calls it at once for an ordinary shot, and the end of the
// flight calls it for a scoped one.
void BulletScript::HitedEffect(engine::Collider *c, float influenceLength) {
    (void)influenceLength;
    if (!c)
        return;
    if (auto *own = GetComponent<engine::AudioSource>())
        own->Stop();
    engine::Time::SetTimeScale(1.f);
    // The wave's attack sum is read once here, so the handlers that use the context's value are
    // not affected by what an earlier row did to the wave.
    const HitContext hit{*c, c->gameObject(), SumAttack()};
    // The context holds plain references, which say nothing about whether the object still exists.
    // The Ref does, and it is tested before Matches touches the object, so that order in the
    // condition must stay.
    engine::Ref<engine::Collider> keep(c);
    for (const HitRow &row : HitTable())
        if ((!row.needsCollider || keep) && row.Matches(hit.go))
            (this->*row.apply)(hit);
    // The hit sound plays on the pool's source in every case.
    engine::Transform *parent = transform().parent();
    // Plays whatever clip the source holds by now: the one a handler set through PlayOnParent, or
    // else the one left from before. It runs after the rows for that reason.
    if (auto *source = parent ? parent->gameObject().GetComponent<engine::AudioSource>() : nullptr) {
        if (source->clip)
            source->Play();
    }
}

// A head hit counts double: with a Power of 30, both the number shown and the damage dealt are 60.
// Ground animals are looked up first, and only a target that is not one gets a stuck bullet.
void BulletScript::HeadHit(const HitContext &h) {
    GameManager &gm = GameManager::Instance();
    engine::Collider *c = &h.c;
    engine::GameObject &go = h.go;
    ShowCombatText(*c, 2 * Power, true);
    ReturnToPool();
    if (auto *animal = go.GetComponentInParent<GroundAniBase>()) {
        animal->Attacked(2 * Power);
    } else if (auto *fish = go.GetComponentInParent<BirdBase>()) {
        // Held as a Ref and tested again before the damage, since the steps between instantiate
        // and reparent objects.
        engine::Ref<BirdBase> target(fish);
        engine::GameObject *stuck = StuckBullet();
        engine::RaycastHit ray;
        if (CentreRay(ray)) {
            engine::Transform *first = ModelChild(*fish, 0);
            // The first model child's name tells two model layouts apart. With a head bone there,
            // the copy sits on the collider's bounds and follows that bone; otherwise it sits at
            // the ray's point and follows the second child.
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
            // The scale is set after the parenting, because keeping the world pose while changing
            // parent can rewrite the local scale.
            if (stuck)
                stuck->transform().SetLocalScale(engine::Vector3(1.f));
        }
        if (target)
            target->Attacked(2 * Power, ray);
    }
    PlayOnParent(normalshot);
}

// Does not return the bullet itself. An ordinary shot that is still active afterwards goes on to
// its show flight in Active, and the end of that flight returns it.
void BulletScript::AnimalHit(const HitContext &h) {
    engine::GameObject &go = h.go;
    PlayOnParent(normalshot);
    ShowCombatText(h.c, Power, false);
    if (auto *animal = go.GetComponent<GroundAniBase>()) {
        animal->Attacked(Power);
    } else {
        engine::Debug::LogError(fmt::format("BulletScript: \"{}\" is tagged Enemy without a GroundAniBase", go.name()));
    }
}

// Places the stuck copy, returns the bullet and only then deals the damage, so the target already
// carries the copy when Attacked runs.
void BulletScript::FishHit(const HitContext &h) {
    engine::Collider *c = &h.c;
    engine::GameObject &go = h.go;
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
        // Unlike in HeadHit, a ray that misses also ends in the second branch, so the copy gets a
        // place on the collider's bounds even without a ray point.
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

// Pays by the object's name: the crate gives bullets, anything else with this tag gives score.
// With 12 bullets left and a bonus of 5, a crate raises the count to 17.
void BulletScript::ParachuteHit(const HitContext &h) {
    GameManager &gm = GameManager::Instance();
    engine::GameObject &go = h.go;
    // Comes before the shattered check, so a bullet that finds its target already broken still
    // leaves play.
    ReturnToPool();
    if (AlreadyShattered(go))
        return;
    Explode(go, kExplodeFragments);
    if (auto *crate = go.GetComponentInParent<Qiqiu>())
        crate->parachuteFlyAway();
    engine::Time::SetTimeScale(1.f);
    engine::Debug::Log(fmt::format("{}WaveManager._instance.sumAttack", h.sumAttack));
    if (go.name() == "箱子") {
        AudioManager::Instance().PlaySound(AudioType::击中木箱);
        if (gm.flyWordInScreen)
            if (auto *words = gm.flyWordInScreen->GetComponent<FlyWordsInScreen>())
                words->SetWord(std::to_string(gm.hitBoxAddBulletNum));
        gm.BulletNumber(gm.BulletNumber() + gm.hitBoxAddBulletNum);
    } else {
        AudioManager::Instance().PlaySound(AudioType::击中南瓜);
        // A fifth of the wave's attack sum, rounded up: a sum of 52 gives 10.4 and pays 11.
        gm.NowScore(gm.NowScore() + CeilAward(h.sumAttack, 0.2f));
    }
}

// Balloon and barrel pay the same fifth of the attack sum; the tag only picks the sound. The
// shattered check must precede Explode, which would otherwise break the object and pay again for a
// second pellet.
void BulletScript::BalloonOrBarrelHit(const HitContext &h) {
    GameManager &gm = GameManager::Instance();
    engine::GameObject &go = h.go;
    ReturnToPool();
    if (AlreadyShattered(go))
        return;
    Explode(go, kExplodeFragments);
    gm.NowScore(gm.NowScore() + CeilAward(h.sumAttack, 0.2f));
    if (go.CompareTag("qiqiu2")) {
        AudioManager::Instance().PlaySound(AudioType::击中气球);
    } else {
        engine::Debug::Log("击中圆桶");
        AudioManager::Instance().PlaySound(AudioType::击中圆桶);
    }
}

void BulletScript::BottleHit(const HitContext &h) {
    GameManager &gm = GameManager::Instance();
    ReturnToPool();
    if (AlreadyShattered(h.go))
        return;
    Explode(h.go, kExplodeFragments);
    // Half the share of a balloon: a sum of 45 gives 4.5 and pays 5.
    gm.NowScore(gm.NowScore() + CeilAward(h.sumAttack, 0.1f));
    AudioManager::Instance().PlaySound(AudioType::击中酒瓶);
}

// Shared by the speedboat's and the drone's board, so both owner types need the members swords,
// bazicenter and bazifenshu. The owner may be null: the score is still paid, but the copy is not
// recorded and no number is shown on the board.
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
    // The x axis is left out, so only the offset in the y-z plane counts. A hit at (3, 1.12, 2) on
    // a centre at (0, 1, 2) gives 0.12, which falls in RingAward's second ring.
    const float d = glm::length(engine::Vector3(0.f, p.y, p.z) - engine::Vector3(0.f, cp.y, cp.z));
    engine::Debug::Log(fmt::format("{}changdu", d));
    const int award = RingAward(SumAttack(), d);
    if (owner && owner->bazifenshu)
        owner->bazifenshu->SetWord(std::to_string(award));
    gm.NowScore(gm.NowScore() + award);
    AudioManager::Instance().PlaySound(AudioType::击中靶子);
}

void BulletScript::SpeedboatBoardHit(const HitContext &h) {
    RingHit(h.c, h.go.GetComponentInParent<OpponentKuaiting>());
}

void BulletScript::DroneBoardHit(const HitContext &h) { RingHit(h.c, h.go.GetComponentInParent<Wurenji>()); }

// Kills the target outright through Die, with no damage number and no use of Power. The Ref is
// tested again further down because Die runs before the stuck copy is handed over.
void BulletScript::FlyingTargetHit(const HitContext &h) {
    engine::Collider &c = h.c;
    engine::Time::SetTimeScale(1.f);
    engine::Ref<BirdBase> target(c.gameObject().GetComponentInParent<BirdBase>());
    if (target)
        target->Die();
    ReturnToPool();
    engine::RaycastHit ray;
    const bool rayHit = CentreRay(ray);
    if (engine::GameObject *stuck = StuckBullet()) {
        stuck->transform().SetParent(&c.transform(), true);
        // This sets a world position, so it holds whatever the parent chosen on the line before.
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
