/*
 * Builds a swimming target from its table row, steers it between random points of a box, and turns
 * hits into damage, payout and a fall. SetBird stores the row, has setfish assemble the model,
 * then lets Init fill the hit points; it reads size and maxHp, so SetBirdEnemyData goes first.
 * From then on Update drives Swim, which picks the motion from staten, while state_ is the guard
 * that keeps a dead target from being hit, frightened or paid for again. Attacked leads to Death
 * at zero hit points, and ResetStatus undoes shattering when the pool reuses the object.
 */
#include "game/stage/BirdBase.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageMenu.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

constexpr const char *kFishShader = "toutie";
constexpr float kAnimatorSpeed = 3.f;
// Seconds per unit of a 0 to 100 draw, so StartSwim waits between 0 and 2 seconds.
constexpr float kStartSwimStep = 0.02f;
constexpr float kBackToFlyDelay = 0.5f;
constexpr float kDeathDrift = 0.5f;
// Applied once per frame without the frame time: after 14 frames about half of the spin is left
// (0.95^14 is roughly 0.49).
constexpr float kDeathSpinDamping = 0.95f;
const engine::Vector3 kDeathForce{0.f, -150.f, 0.f};
constexpr int kDeathRollMin = 100, kDeathRollMax = 150;
constexpr float kDeathRollTime = 1.f;

// Cuts at the first dot, so "a.b.png" gives "a"; a name without a dot comes back whole, since
// substr accepts npos as its length.
std::string Stem(const std::string &file) { return file.substr(0, file.find('.')); }

// The fish shader: lit, its texture under "_Albedo".
std::shared_ptr<engine::Shader> FishShader() {
    // Registered on the first call; later calls share the same shader.
    static std::shared_ptr<engine::Shader> shader = [] {
        engine::Shader::Description d;
        d.textureProperties = {"_Albedo", "_MainTex"};
        return engine::Shader::Register(kFishShader, d);
    }();
    return shader;
}

} // namespace

// ---- set-up ---------------------------------------------------------------------------------------------------

void BirdBase::Awake() {
    // TurnAndSwim points this child at the swim target and blends the body's rotation toward it,
    // so the body turns gradually instead of snapping.
    engine::GameObject &marker = engine::GameObject::Create("lookatobj", &transform());
    lookatobj = &marker;
}

void BirdBase::Start() { FirstActivation(); }

void BirdBase::FirstActivation() {
    // Without this first pick the fish would head for the world origin, the default of nextv3.
    ResetWanderPoint(getwanderpositioninscene());
    animator = GetComponent<engine::Animator>();
}

void BirdBase::SetBirdEnemyData(int score, int fleeHp_, int atkHp_, int maxHp_, int id, float size_, float atkRatio_,
                                float fleepRatio_) {
    score_ = score;
    fleeHp = fleeHp_;
    atkHp = atkHp_;
    maxHp = maxHp_;
    id_ = id;
    size = size_;
    atkRatio = atkRatio_;
    fleepRatio = fleepRatio_;
}

void BirdBase::SetBird(const MyEnemyData &data_, float minLength_, float maxLength_, engine::Vector3 centerPos_,
                       float height, float angleRange_, float minflyLength_, float maxflyLength_,
                       float PlayerYRotation_, std::function<void()> attackEvent_) {
    (void)height;
    // Must come before setfish, which builds its resource paths from this row.
    data = data_;
    // Must come before Init, whose speed and swim trigger go to the animator that setfish stores
    // in anm.
    setfish();
    minLength = minLength_;
    maxLength = maxLength_;
    centerPos = centerPos_;
    angleRange = angleRange_;
    minflyLength = minflyLength_;
    maxflyLength = maxflyLength_;
    PlayerYRotation = PlayerYRotation_;
    attackEvent = std::move(attackEvent_);
    // The row's speed replaces the template's value; Init and Swim both read it from here.
    wanderSpeed = data.speed;
    Init();
}

void BirdBase::Init() {
    CurrentHp(maxHp);
    // An inactive target skips the swim start-up but still gets its hit points, speed and wander
    // state.
    if (isActiveAndEnabled())
        StartCoroutine(StartSwim());
    currentflyspeed(wanderSpeed);
    state_ = AnimalState::wander;
}

engine::Routine BirdBase::StartSwim() {
    if (anm)
        anm->SetEnabled(true);
    // The random wait keeps fish set up together from swimming in step: a draw of 50 waits one
    // second.
    co_await engine::WaitForSeconds(engine::Random::Range(0.f, 100.f) * kStartSwimStep);
    if (anm)
        anm->SetTrigger("newswim");
}

// Loads everything from the animal's own folder: name "carp" with skin "carp.prefab" gives
// "EnemyPrefab/My/fish/carp/carp". A model that fails to load is logged and leaves the material
// untouched, but the animator and the scale are still set.
void BirdBase::setfish() {
    const std::string folder = std::string(kFishFolder) + data.name + "/";
    if (!modelfather) {
        engine::Debug::LogError(fmt::format("{}: fish template has no modelfather", name()));
        return;
    }
    engine::Transform &father = modelfather->transform();
    engine::Renderer *kept = nullptr;

    const std::string skinPath = folder + Stem(data.skin);
    if (auto templ = engine::Resources::Load<engine::GameObject>(skinPath)) {
        engine::GameObject &model = engine::Instantiate(*templ, &father);
        // Looked up before the parts move to the holder, because afterwards they are no longer
        // below the copy. A skinned mesh is preferred, with any other renderer as the fallback.
        kept = model.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        if (!kept)
            kept = model.GetComponentInChildren<engine::Renderer>(true);
        // Index 0 is right on both passes: moving a child out shifts the next one to the front.
        // The count test covers models with fewer than two children.
        for (int n = 0; n < 2 && model.transform().childCount() > 0; ++n)
            model.transform().GetChild(0).SetParent(&father, false);
        // The emptied copy leaves at once, so the moved parts are the holder's first children from here on.
        model.transform().SetParent(nullptr, false);
        model.SetActive(false);
        setCollider(transform());
        engine::Object::Destroy(&model);
    } else {
        engine::Debug::LogError(fmt::format("{}: no fish model \"{}\"", name(), skinPath));
    }

    const std::string swimPath = folder + Stem(data.swim);
    auto clip = engine::Resources::Load<engine::AnimationClip>(swimPath);
    if (anmmodel) {
        // The override belongs to this fish, so its clip does not replace those of the base
        // controller that other fish share.
        override_ = std::make_shared<engine::AnimatorOverrideController>(anmmodel);
        override_->SetClip("1", clip);
        override_->SetClip("2", clip);
        // An animator already on the holder is reused, so building the model again does not add a
        // second one.
        engine::Animator *a = modelfather->GetComponent<engine::Animator>();
        if (!a)
            a = &modelfather->AddComponent<engine::Animator>();
        a->SetController(anmmodel);
        a->SetOverrideController(override_);
        a->SetSpeed(kAnimatorSpeed);
        anm = a;
    }

    if (kept) {
        mat = kept->material();
        if (mat) {
            mat->SetShader(FishShader());
            if (auto tex = engine::Resources::Load<engine::Texture>(folder + Stem(data.img)))
                mat->SetTexture("_Albedo", tex);
            mat->SetFloat("_jinshudu", -0.2f);
            mat->SetFloat("_gaoguangdu", 0.05f);
            mat->SetFloat("_tietuliangdu", 1.3f);
        }
        body_ = &kept->gameObject();
        normalmat_ = kept->sharedMaterial();
    }
    // Set on the target's root, so the model and the colliders below it grow together.
    transform().SetLocalScale(engine::Vector3(size));
}

// Searches depth first for the head bone and hangs the head collider under it. A node without
// children ends its branch, even if it is the head bone itself.
void BirdBase::setCollider(engine::Transform &node) {
    if (node.childCount() == 0)
        return;
    if (node.name() == kHeadBone) {
        if (head && modelfather) {
            for (int n = 0; n < node.childCount(); ++n) {
                head->transform().SetParent(&node, false);
                head->transform().SetLocalPosition(engine::Vector3(0.f));
                // Lowers the holder by the bone's local height: a bone at y 0.4 puts the holder at
                // y -0.4.
                modelfather->transform().SetLocalPosition(engine::Vector3(0.f, -node.localPosition().y, 0.f));
            }
        }
        return;
    }
    // Walks a copy of the child list, because attaching the head collider deeper down can change
    // the live list during the loop.
    for (engine::Transform *child : std::vector<engine::Transform *>(node.children()))
        setCollider(*child);
}

// ---- facts ----------------------------------------------------------------------------------------------------

void BirdBase::currentflyspeed(float v) {
    // Affects the stored value and the animation: with a factor of 1.5, speed 2 sends 3 to the
    // animator. The distance swum comes from swimspeed, which Swim derives from wanderSpeed.
    currentflyspeed_ = v;
    if (anm)
        anm->SetFloat("flyspeed", flyspeedwithflyanispeed * v);
}

// This and the getters below prefer the table row and fall back to the copy given to SetBird when
// Row() is null.
std::string BirdBase::chineseName() const { return Row() ? Row()->chineseName : data.chineseName; }
std::string BirdBase::englishName() const { return Row() ? Row()->englishName : data.englishName; }
std::string BirdBase::describe() const { return Row() ? Row()->describe : data.describe; }
bool BirdBase::isbird() const { return Row() ? Row()->bird : data.bird; }
std::string BirdBase::prefabName() const { return Row() ? Row()->name : data.name; }
int BirdBase::money() const { return Row() ? Row()->money : data.money; }

std::string BirdBase::GetInfo() { return InfoText("\n"); }

void BirdBase::CloseUI() {
    if (!bloodUI)
        return;
    bloodUI->Close();
    if (auto *r = GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
        engine::Debug::Log(r->gameObject().name() + "animalname");
}

// ---- requests ---------------------------------------------------------------------------------------------------

void BirdBase::DisableSelf() {}

void BirdBase::Die() {}

// The new target and speed apply at once, while the animation trigger follows half a second later
// through BackToFly.
void BirdBase::EnemyFlee() {
    if (state_ == AnimalState::die)
        return;
    StartCoroutine(BackToFly());
    ResetWanderPoint(getwanderpositioninscene());
    currentflyspeed(fleeSpeed);
}

engine::Routine BirdBase::BackToFly() {
    co_await engine::WaitForSeconds(kBackToFlyDelay);
    if (anm)
        anm->SetTrigger("backtofly");
}

// Replaces the current target rather than queueing behind it, so a point not yet reached is
// dropped.
void BirdBase::AddNextWanderPoint(engine::Vector3 point) { nextv3 = point; }

void BirdBase::ResetWanderPoint(engine::Vector3 point) { nextv3 = point; }

engine::Vector3 BirdBase::getwanderpositioninscene() { return PointInBox(1.f); }

// Draws around the box's centre: a width of 10 with a share of 0.6 gives x offsets from -3 to 3.
// The offsets follow the world axes and use the local scale, so the box is expected to be
// unrotated and under unscaled parents.
engine::Vector3 BirdBase::PointInBox(float share) {
    WaveManager *spawner = WaveManager::_instance.Get();
    scene = spawner ? spawner->scenesize : engine::Ref<engine::GameObject>();
    // With no box the fish's own position is returned, which Swim soon counts as reached, so it
    // keeps asking until a box exists.
    if (!scene)
        return transform().position();
    const engine::Transform &box = scene->transform();
    const engine::Vector3 s = box.localScale() * share;
    const float x = engine::Random::Range(-s.x / 2.f, s.x / 2.f);
    const float z = engine::Random::Range(-s.z / 2.f, s.z / 2.f);
    const float y = engine::Random::Range(-s.y / 2.f, s.y / 2.f);
    return box.position() + engine::Vector3(x, y, z);
}

void BirdBase::ClearAllSwods() {
    for (auto &s : swords)
        if (s)
            engine::Object::Destroy(s.Get());
    swords.clear();
}

void BirdBase::KeepShattered(engine::GameObject &part, const std::vector<engine::Ref<engine::GameObject>> &pieces) {
    // The target's own object is not listed as a part, so ResetStatus does not switch it on; its
    // pieces are still recorded for removal.
    if (&part != &gameObject())
        shatteredParts_.emplace_back(&part);
    fragments_.insert(fragments_.end(), pieces.begin(), pieces.end());
}

std::uint64_t BirdBase::Lease() const {
    // Without a pool the lease stays 0, so the comparison in HuishouOnOwnLease still holds.
    return GameObjectPool::HasInstance() ? GameObjectPool::Instance().LeaseOf(gameObject()) : 0;
}

// Leaves hit points and state alone; Init sets those. Both lists end up empty, so the next life
// starts without old records.
void BirdBase::ResetStatus() {
    // A roll or move started in the last life must not carry on into this one.
    engine::DOKill(transform());
    for (auto &part : shatteredParts_)
        if (part)
            part->SetActive(true);
    shatteredParts_.clear();
    for (auto &piece : fragments_)
        if (piece)
            engine::Object::Destroy(piece.Get());
    fragments_.clear();
}

void BirdBase::InvokeHuishou(float delay) {
    // Remembers the lease at scheduling time: if the call was scheduled under lease 4 and fires
    // under lease 5, HuishouOnOwnLease is false. A later call overwrites the remembered lease.
    huishouLease_ = Lease();
    Invoke("Wait2Huishou", delay);
}

bool BirdBase::HuishouOnOwnLease() const { return Lease() == huishouLease_; }

// ---- hits and death ---------------------------------------------------------------------------------------------

void BirdBase::Attacked(int power, const engine::RaycastHit &hit) {
    // Stored before the death test, so a shot at a dead target still updates the last hit.
    behit = hit;
    if (state_ == AnimalState::die)
        return;
    // Set, not added: another hit restarts the burst at two seconds instead of lengthening it.
    addspeedtime = kHitBurst;
    if (particle)
        if (auto *ps = particle->GetComponent<engine::ParticleSystem>())
            ps->Play();
    playsound(swimaudio.Get());
    // Clamped so that overkill lands exactly on zero, which the test below relies on: 30 points
    // minus 50 gives 0, not -20.
    CurrentHp(std::max(0, currentHp_ - power));
    if (currentHp_ == 0)
        Death();
}

void BirdBase::Death() {
    isDeath = true;
    if (state_ == AnimalState::die)
        return;
    // Set before the record and the payout, so a repeated call returns above and the value is paid
    // once.
    state_ = AnimalState::die;
    staten = fish_state::die;
    if (auto *c = GetComponent<engine::Collider>())
        c->SetEnabled(false);

    // The aquarium keeps the fish caught (a stage played without the menu has none).
    if (ITrophyRecord *aquarium = TrophyRecord())
        aquarium->getfish(id_);
    PayKill(money());

    // This is the target's own animator, not the model's anm; left on, it could keep writing the
    // transform that the fall and roll now move.
    if (auto *own = GetComponent<engine::Animator>())
        own->SetEnabled(false);
    // Keeps the world pose, so the fish falls from where it was hit and no longer follows its
    // former parent.
    transform().SetParent(nullptr, true);
    deathMove = true;
    playsound(dieaudio.Get());
    if (deathSound)
        if (auto *source = GetComponent<engine::AudioSource>()) {
            source->Stop();
            source->clip = deathSound;
            source->Play();
        }

    engine::Rigidbody *body = GetComponent<engine::Rigidbody>();
    // A body already present is reused; rig then lets Swim damp its spin.
    if (!body)
        body = &gameObject().AddComponent<engine::Rigidbody>();
    rig = body;
    body->AddForce(kDeathForce);
    engine::DORotate(transform(),
                     engine::Vector3(0.f, 0.f, static_cast<float>(engine::Random::Range(kDeathRollMin, kDeathRollMax))),
                     kDeathRollTime);

    if (auto *capsule = GetComponent<engine::CapsuleCollider>())
        engine::Object::Destroy(capsule);
    // The head's sphere sits on a separate object, so switching off the target's own collider did
    // not cover it.
    if (head)
        if (auto *sphere = head->GetComponent<engine::SphereCollider>())
            engine::Object::Destroy(sphere);
}

// ---- motion -----------------------------------------------------------------------------------------------------

void BirdBase::Update() { Swim(engine::Time::deltaTime()); }

// Movement scales with dt, but the turn factor is applied per frame, so a higher frame rate turns
// the fish faster.
void BirdBase::Swim(float dt) {
    if (deathMove)
        transform().Translate(engine::Vector3(0.f, 0.f, kDeathDrift * dt));
    // Worked out before the switch because the motion steps read swimspeed: a wander speed of 2
    // becomes 10 during a burst. ChargeStep renews the timer each frame, which keeps a charging
    // fish fast.
    if (addspeedtime > 0) {
        addspeedtime -= dt;
        swimspeed = kBurstFactor * wanderSpeed;
    } else {
        swimspeed = wanderSpeed;
    }
    switch (staten) {
    case fish_state::swim: {
        TurnAndSwim(nextv3, kTurnFactor, dt);
        // Tested after the move, so the next frame already steers toward the new point.
        if (glm::length(nextv3 - transform().position()) < kArriveDistance)
            ResetWanderPoint(getwanderpositioninscene());
        break;
    }
    case fish_state::die:
        if (rig)
            rig->SetAngularVelocity(rig->angularVelocity() * kDeathSpinDamping);
        break;
    case fish_state::moveToPlayer:
        ChargeStep(dt);
        break;
    // RetreatStep itself switches back to swim once the fish's z passes the far edge of the box.
    case fish_state::moveOutPlayer:
        RetreatStep(dt);
        break;
    // The run and hitPlayer states end here and add no motion.
    default:
        break;
    }
}

} // namespace game
