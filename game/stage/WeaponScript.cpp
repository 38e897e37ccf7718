/*
 * Carries the weapon from aim to shot. With a gun camera set, a frame first casts the aim ray into
 * `hit` and refreshes the target read-out; then, unless screen movement is blocked, it reads the
 * touch, which raises the weapon while held and fires on release. The animator's state names and
 * play time decide what is allowed, so the clips are part of the control flow. `hit` and `ray` are
 * shared with the firing code, and bursts and shotgun blasts run as coroutines, so their later
 * bullets use whatever the aim holds by then.
 */
#include "game/stage/WeaponScript.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/BulletScript.h"
#include "game/stage/GameManager.h"
#include "game/stage/IEnemyState.h"
#include "game/stage/IShowBloodUI.h"
#include "game/stage/IShowEnemyInfo.h"

namespace game {

namespace {

// Caps the climb through parents in `OnTargeted`, so the loop ends however deep the hierarchy is.
constexpr int kMaxAncestorWalk = 1000;

bool TouchHeld() { return engine::Input::GetMouseButton(0); }

bool TouchReleasedThisFrame() { return engine::Input::GetMouseButtonUp(0); }

// An id without a table row counts as 0 bullets.
int BulletCountOf(int weaponId) {
    const MyWeaponData *row = MyData::GetMyWeaponDataByID(weaponId);
    return row ? row->bulletCount : 0;
}

// The stage display's aim read-out is written wherever the display and its widgets exist; before the display is
// first opened there is nothing to write.
BattlePanel *Display() { return BattlePanel::instance.Get(); }

// Widgets may be unset, so callers pass `Get()` straight in and a null is skipped here.
void SetText(engine::Text *text, const std::string &value) {
    if (text)
        text->SetText(value);
}

void Show(engine::Behaviour *b, bool on) {
    if (b)
        b->SetEnabled(on);
}

// The plate behind the name: the image on the name text's parent.
engine::Image *NamePlate(BattlePanel &panel) {
    // Either the name text or its parent may be missing. Both cases give null, which `Show` and
    // `Place` accept.
    if (!panel.Texr_Bullet)
        return nullptr;
    engine::Transform *parent = panel.Texr_Bullet->transform().parent();
    return parent ? parent->gameObject().GetComponent<engine::Image>() : nullptr;
}

void Place(engine::Component *c, float x, float y) {
    if (!c)
        return;
    // Anchored positions exist only on a RectTransform; a component with a plain transform stays
    // where it is.
    if (auto *rect = dynamic_cast<engine::RectTransform *>(&c->transform()))
        rect->SetAnchoredPosition(engine::Vector2(x, y));
}

} // namespace

// Built on the first call and shared afterwards, so the loop in `AimStep` can walk it each frame
// without building the strings again.
const std::vector<std::string> &WeaponScript::InfoTags() {
    static const std::vector<std::string> tags{"Bird", "Trochilidae", "Duck", "qiqiu", "qiqiu2", "yuantong", "jiuping"};
    return tags;
}

void WeaponScript::Awake() {
    animator_ = GetComponent<engine::Animator>();
    GameManager &gm = GameManager::Instance();
    // The event carries two numbers: the count the game manager holds now and the count from this
    // weapon's table row. `Release` sends the same pair after a shot.
    BulletNum = BulletCountOf(id);
    EventCenter::Broadcast(EventTypeEnum::Text_BulletNumByString, gm.BulletNumber(), BulletNum);
    // The integer draw leaves out its upper bound, so it gives 0 to 100: the 51 values 0 to 50
    // pick BGM2 and the 50 values 51 to 100 pick BGM1.
    AudioManager::Instance().ChangePlayBgm(engine::Random::Range(0, 101) <= 50 ? AudioType::BGM2 : AudioType::BGM1);
}

void WeaponScript::Start() {
    InitData();
    // The rest position for the sway. `LateUpdate` offsets from this fixed point and not from the
    // current position, so the offsets do not add up over time.
    initialSwayPosition = transform().localPosition();
}

// `Start` calls this, so `mData` has to be filled by then.
void WeaponScript::InitData() {
    if (auto parsed = ParseWeaponType(mData.Type)) {
        weaponType = *parsed;
    } else {
        engine::Debug::LogError(fmt::format("WeaponScript: unknown weapon type \"{}\"", mData.Type));
    }
}

void WeaponScript::OnEnable() {
    if (BattlePanel *panel = Display()) {
        SetText(panel->target_describe_txt.Get(), "");
        SetText(panel->Texr_Bullet.Get(), "");
        Show(NamePlate(*panel), false);
        Show(panel->target_describe_icon.Get(), false);
    }
}

// Switching the weapon off goes through the normal loss of target, so the read-out is emptied and
// the health bar is not left to a weapon that no longer updates.
void WeaponScript::OnDisable() { OnDistargeted(); }

// False without an animator, so a true result also tells the caller that `animator_` is set.
// `Release` relies on this.
bool WeaponScript::StateIs(const char *name) const {
    return animator_ && animator_->GetCurrentAnimatorStateInfo(0).IsName(name);
}

// Play time as a share of the clip: 0.5 is halfway and 1 or more means it has played through. It
// is 0 without an animator, so an aim never counts as complete then.
float WeaponScript::StateTime() const {
    return animator_ ? animator_->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.f;
}

void WeaponScript::SetAimFlag(bool aim) {
    if (animator_)
        animator_->SetBool("Aim", aim);
}

void WeaponScript::ApproachFov(float target) {
    if (!gunCamera)
        return;
    // Moves a share of the remaining distance each frame, which eases out near the target. At
    // speed 30 and a frame of 1/60 s the share is 0.5, so going from 40 to 30 gives 35, then 32.5.
    gunCamera->fieldOfView = engine::Mathf::Lerp(gunCamera->fieldOfView, target, fovSpeed * engine::Time::deltaTime());
}

void WeaponScript::Update() {
    // The aim comes first so that a release handled by `TriggerStep` fires at this frame's `hit`.
    // It also runs while screen movement is blocked, which keeps the read-out current.
    AimStep();
    if (GameManager::Instance().CantMoveScreen)
        return;
    TriggerStep();
}

void WeaponScript::AimStep() {
    GameManager &gm = GameManager::Instance();
    // Cleared before the early return and the cast, so a missing camera or a miss cannot leave the
    // previous frame's collider for the read-out or the firing code.
    hit = engine::RaycastHit{};
    if (!gunCamera)
        return;
    ray = AimCamera()->ScreenPointToRay(AimScreenPoint());
    engine::Physics::Raycast(ray, hit, kAimRayLength);
    engine::Collider *c = hit.collider.Get();
    bool infoTag = false;
    if (c) {
        for (const auto &tag : InfoTags())
            infoTag = infoTag || c->gameObject().CompareTag(tag);
    }
    // `isReloading` is written later in the frame by `TriggerStep`, so here it is the value of the
    // previous pass; the shot state is asked from the animator directly.
    if (infoTag && !isReloading && !StateIs("AimShoot") && gm.gameState == GameState::Battle) {
        OnTargeted(hit);
    } else {
        OnDistargeted();
    }
}

// The SR type uses the gun camera even when `maincamera` is set, which matches its aim point in
// the middle of the screen.
engine::Camera *WeaponScript::AimCamera() const {
    if (weaponType != WeaponType::SR && maincamera)
        return maincamera.Get();
    return gunCamera.Get();
}

engine::Vector3 WeaponScript::AimScreenPoint() const {
    if (!gunCamera)
        return engine::Vector3(engine::Screen::width() / 2, engine::Screen::height() / 2, 0.f);
    if (weaponType == WeaponType::SR)
        return engine::Vector3(engine::Screen::width() / 2, engine::Screen::height() / 2, 0.f);
    // Without a red dot, a point straight ahead of the gun camera is used, which projects to the
    // middle of its view.
    const engine::Vector3 aimAt =
        redpoint ? redpoint->position() : gunCamera->transform().position() + gunCamera->transform().forward();
    engine::Vector3 at = gunCamera->WorldToScreenPoint(aimAt);
    // The projection returns a depth in z. The ray needs just the pixel position, so the depth is
    // dropped.
    at.z = 0.f;
    return at;
}

// Looks for the target's information on the hit object and then on its parents, since the collider
// may sit on a child part. The health bar is taken from the object where the information was
// found, the state from there or further up. Text and bar open only while the touch is held, but
// the target itself is remembered without a touch too.
void WeaponScript::OnTargeted(const engine::RaycastHit &aimHit) {
    GameManager &gm = GameManager::Instance();
    engine::GameObject &go = aimHit.collider->gameObject();
    engine::GameObject *owner = &go;
    IShowEnemyInfo *info = go.GetComponent<IShowEnemyInfo>();
    if (!info) {
        // If no ancestor has information, the owner stays null, so `bar` and `state` are null as
        // well and the aim is treated as having no target.
        owner = nullptr;
        engine::Transform *t = go.transform().parent();
        for (int i = 0; t && i < kMaxAncestorWalk; ++i, t = t->parent()) {
            if (auto *found = t->gameObject().GetComponent<IShowEnemyInfo>()) {
                info = found;
                owner = &t->gameObject();
                break;
            }
        }
    }
    IShowBloodUI *bar = owner ? owner->GetComponent<IShowBloodUI>() : nullptr;
    IEnemyState *state = owner ? owner->GetComponentInParent<IEnemyState>() : nullptr;
    if (TouchHeld()) {
        if (info)
            ShowTargetInfo(info->GetInfo(), go.name() == "箱子");
        else
            OnDistargeted();
    }
    if (!bar) {
        OnDistargeted();
        return;
    }
    if (TouchHeld())
        bar->OpenUI();
    gm.targetEnemyInfo = info;
    if (lasthitc_.Get() != bar)
        OnDistargeted();
    // Has to follow the call above: `OnDistargeted` closes the bar still stored here, which is the
    // previous target's, and then clears both references.
    lasthitc_ = bar;
    lastestate_ = state;
}

void WeaponScript::ShowTargetInfo(const std::string &info, bool crate) {
    BattlePanel *panel = Display();
    if (!panel)
        return;
    // The text is a name, a line feed and a reward: "Duck\n50" gives "Duck" and "50". Without a
    // line feed the whole text is the name and the reward is empty.
    const size_t cut = info.find('\n');
    const std::string name = info.substr(0, cut);
    const std::string reward = cut == std::string::npos ? std::string() : info.substr(cut + 1);
    // The reward on display doubles as the mark that this target is already shown, so holding the
    // aim does not rewrite the widgets each frame. `OnDistargeted` empties that text, so the next
    // reward is written afresh.
    if (panel->target_describe_txt && panel->target_describe_txt->text() == reward)
        return;
    SetText(panel->target_describe_txt.Get(), reward);
    SetText(panel->Texr_Bullet.Get(), name);
    // Both icons share one spot, so the ordinary one goes off before the right one for this target
    // is switched on.
    Show(panel->target_describe_icon.Get(), false);
    Show(NamePlate(*panel), true);
    Show(crate ? panel->target_describe_icon2.Get() : panel->target_describe_icon.Get(), true);
    if (weaponType == WeaponType::SR)
        SRPos();
    else
        ShotGunPos();
}

void WeaponScript::SRPos() {
    BattlePanel *panel = Display();
    if (!panel)
        return;
    // The text stands 40 units to the right of the icons, which share a position because one of
    // them is shown at a time.
    Place(panel->target_describe_txt.Get(), 20.f, -135.f);
    Place(panel->target_describe_icon.Get(), -20.f, -135.f);
    Place(panel->target_describe_icon2.Get(), -20.f, -135.f);
    Place(NamePlate(*panel), 0.f, -50.f);
}

void WeaponScript::ShotGunPos() {
    BattlePanel *panel = Display();
    if (!panel)
        return;
    Place(panel->target_describe_txt.Get(), 20.f, 15.f);
    Place(panel->target_describe_icon.Get(), -20.f, 15.f);
    // The bullet icon too: after a stage with the scoped rifle it would stay under the middle, away from its number.
    Place(panel->target_describe_icon2.Get(), -20.f, 15.f);
    Place(NamePlate(*panel), 0.f, 80.f);
}

// Runs on each frame without a target, so repeated calls must do no harm: once the references are
// cleared, the bar is not touched again.
void WeaponScript::OnDistargeted() {
    // `OnDisable` also leads here, so the manager is tested for before it is used.
    if (GameManager::HasInstance()) {
        GameManager &gm = GameManager::Instance();
        gm.targetEnemyInfo = nullptr;
    }
    if (BattlePanel *panel = Display()) {
        SetText(panel->target_describe_txt.Get(), "");
        SetText(panel->Texr_Bullet.Get(), "");
        Show(NamePlate(*panel), false);
        Show(panel->target_describe_icon.Get(), false);
        Show(panel->target_describe_icon2.Get(), false);
    }
    if (lasthitc_) {
        // A target in `runtoattack` keeps its bar open when the aim leaves it. The reference is
        // still dropped below, so this weapon will not close that bar unless it aims at the target
        // again.
        const bool charging = lastestate_ && lastestate_->CurrentState() == AnimalState::runtoattack;
        if (!charging)
            lasthitc_->CloseUI();
    }
    lasthitc_ = nullptr;
    lastestate_ = nullptr;
}

// Lowers the weapon when the touch is up, a reload or shot is playing, or the battle is not
// running; otherwise raises it. A release is checked last, whichever branch ran.
void WeaponScript::TriggerStep() {
    GameManager &gm = GameManager::Instance();
    isReloading = StateIs("Reload") || StateIs("Reload 0");
    const bool held = TouchHeld();
    if (!held || isReloading || StateIs("AimShoot") || gm.gameState != GameState::Battle) {
        // The zoom is held until a burst has ended, so the view does not widen between its shots.
        if (aimFOVLerp && !isAutoFireing)
            ApproachFov(defaultFov);
        isAiming = false;
        SetAimFlag(false);
    } else {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // A touch on a UI element leaves the aim as it stands, neither raised further nor lowered.
        if (!engine::EventSystem::IsPointerOverGameObject(touch.position)) {
            // The raising clip has played through, so slow motion and the scope view start. This
            // repeats on later frames of the hold, and `Release` undoes it.
            if (StateIs("Aim") && StateTime() >= 1.f) {
                engine::Time::SetTimeScale(kAimTimeScale);
                isReadyToAimbeFire = true;
                ShowScopeCamera(true);
            }
            if (aimFOVLerp)
                ApproachFov(aimFOV);
            isAiming = true;
            SetAimFlag(true);
        }
    }
    if (TouchReleasedThisFrame())
        Release();
}

void WeaponScript::ShowScopeCamera(bool on) {
    if (engine::Transform *parent = transform().parent()) {
        if (engine::Transform *sr = parent->Find("SRCamera"))
            sr->gameObject().SetActive(on);
    }
}

// Ends the aim and fires if it was complete. Time scale, ready flag and scope are reset before any
// return, so letting go at any stage of the aim ends the slow motion.
void WeaponScript::Release() {
    GameManager &gm = GameManager::Instance();
    engine::Time::SetTimeScale(1.f);
    isReadyToAimbeFire = false;
    // The scope's camera goes with the aim; left on, it kept its view over the gun camera for the rest of the stage.
    ShowScopeCamera(false);
    // Leaves when there is no aim to end. Past this point `animator_` is known to be set, which is
    // why the calls below use it unchecked.
    if (!StateIs("Aim"))
        return;
    const float t = StateTime();
    if (t < 1.f) {
        // Starts the lowering clip at the mirrored point, so the weapon goes down from where it
        // had got to: released at 0.3, "Back" starts at 0.7.
        animator_->Play("Back", 0, 1.f - t);
    } else if (gm.BulletNumber() >= 1) {
        // One release costs one bullet, whatever it fires: an SMG burst of 3 or a full shotgun
        // blast also takes 1.
        if (!gm.InfinitiAmmo())
            gm.BulletNumber(gm.BulletNumber() - 1);
        AudioManager::Instance().PlaySound(AudioType::水下开枪, 1.f);
        switch (weaponType) {
        case WeaponType::ShotGun:
            animator_->Play("AimShoot", 0, 0.f);
            if (fireParticle)
                fireParticle->Play();
            StartCoroutine(ShotGunFire());
            break;
        case WeaponType::SMG:
            // `AutoFire` plays the shot animation and muzzle particles for each of its bullets, so
            // they are not started here.
            StartCoroutine(AutoFire(autoFireNum));
            break;
        case WeaponType::Pistol:
        case WeaponType::SR: {
            animator_->Play("AimShoot", 0, 0.f);
            if (fireParticle)
                fireParticle->Play();
            engine::Collider *c = hit.collider.Get();
            // Open air and the river surface count as no target and get the bullet that flies
            // without one.
            if (!c || c->gameObject().CompareTag("RIVERSurface")) {
                FireWithoutTarget();
            } else {
                FireOneBullet();
            }
            break;
        }
        }
    }
    if (BattlePanel *panel = Display())
        if (panel->quxiaoItem)
            panel->quxiaoItem->SetActive(false);
    BulletNum = BulletCountOf(id);
    EventCenter::Broadcast(EventTypeEnum::Text_BulletNumByString, gm.BulletNumber(), BulletNum);
}

void WeaponScript::FireWithoutTarget() {
    GameManager &gm = GameManager::Instance();
    if (!item_bullet_notarget)
        return;
    engine::GameObject *bullet =
        GameObjectPool::Instance().CreateObject(*item_bullet_notarget, engine::Vector3(0.f), engine::Quat::identity());
    if (!bullet)
        return;
    // The spawn point comes from the weapon under the manager's current gun object, with this
    // weapon as the fallback.
    WeaponScript *rigWeapon = gm.gunObj ? gm.gunObj->GetComponentInChildren<WeaponScript>() : this;
    if (!rigWeapon)
        rigWeapon = this;
    if (rigWeapon->NoTargetBulletSpwanPos) {
        // Parenting to the spawn point and zeroing the local values gives the bullet that point's
        // pose. Moving it under the bullet pool afterwards keeps the world pose, so the bullet no
        // longer follows the gun.
        bullet->transform().SetParent(rigWeapon->NoTargetBulletSpwanPos.Get(), false);
        bullet->transform().SetLocalRotation(engine::Quat::identity());
        bullet->transform().SetLocalPosition(engine::Vector3(0.f));
    }
    bullet->transform().SetParent(&BulletScript::BulletPool(), true);
    if (auto *bs = bullet->GetComponent<BulletScript>())
        bs->isMoveOnNoTarget = true;
    const bool hitSomething = static_cast<bool>(hit.collider);
    const engine::Vector3 point = hitSomething ? hit.point : engine::Vector3(0.f);
    // Seconds until the splash and the bullet's return: a quarter of the distance minus 2. At 20
    // units this is 3 s; at 8 or less it is not positive and `HitWaterEffect` waits a single
    // frame. Without a hit the distance to the world origin is used.
    const float time = glm::length(transform().position() - point) * 0.25f - 2.f;
    StartCoroutine(HitWaterEffect(time, point, bullet, hitSomething));
}

void WeaponScript::FireOneBullet() {
    if (!gunCamera)
        return;
    engine::Transform &guntrans = gunCamera->transform();
    const engine::Vector3 target = hit.collider ? hit.point : ray.direction * 10000.f;
    FireBulletFrom(GetPosition(guntrans, target), guntrans.rotation());
}

void WeaponScript::FireBulletFrom(const engine::Vector3 &position, const engine::Quaternion &rotation) {
    if (!item_bullet || !gunCamera)
        return;
    engine::GameObject *bullet = GameObjectPool::Instance().CreateObject(*item_bullet, position, rotation);
    if (!bullet)
        return;
    bullet->transform().SetParent(&BulletScript::BulletPool(), true);
    auto *bs = bullet->GetComponent<BulletScript>();
    if (!bs) {
        engine::Debug::LogError("WeaponScript: the bullet template has no BulletScript");
        return;
    }
    // Worked out here as well as in `FireOneBullet`, because shotgun bullets arrive without
    // passing through it. The two expressions have to stay the same.
    const engine::Vector3 target = hit.collider ? hit.point : ray.direction * 10000.f;
    const MyWeaponData *row = MyData::GetMyWeaponDataByID(id);
    bs->Active(target, hit.collider.Get(), weaponType == WeaponType::SR, row ? row->influenceLength : 0.f,
               gunCamera->transform(), hit, this);
}

// With 3 shots they leave at about 0, 0.06 and 0.12 s. The wait also follows the last one, so the
// flag that holds the zoom clears at about 0.18 s.
engine::Routine WeaponScript::AutoFire(int count) {
    isAutoFireing = true;
    for (int i = 0; i < count; ++i) {
        engine::Debug::Log("Shoot");
        if (animator_)
            animator_->Play("AimShoot", 0, 0.f);
        if (fireParticle)
            fireParticle->Play();
        FireOneBullet();
        co_await engine::WaitForSeconds(kBurstInterval);
    }
    isAutoFireing = false;
}

// Fires from one spawn point per frame, so a blast spreads over as many frames as the list has
// entries; an unset entry still uses up its frame.
engine::Routine WeaponScript::ShotGunFire() {
    for (size_t k = 0; k < shotGunBulletPosList.size(); ++k) {
        engine::Transform *point = shotGunBulletPosList[k].Get();
        if (point) {
            // The first point keeps its own rotation. The others get a new random tilt each time,
            // set outright and not added, so the spread does not grow from blast to blast.
            if (k >= 1) {
                const float x = engine::Random::Range(bulletSpawnPointMinRotation, bulletSpawnPointMaxRotation);
                const float y = engine::Random::Range(bulletSpawnPointMinRotation, bulletSpawnPointMaxRotation);
                point->SetLocalRotation(engine::Quat::Euler(x, y, 0.f));
            }
            FireBulletFrom(point->position(), point->rotation());
        }
        co_await engine::NextFrame();
    }
}

// The arguments are taken by value because the routine outlives its caller. The bullet is held as
// a `Ref` and tested after the wait, since it may be gone by then.
engine::Routine WeaponScript::HitWaterEffect(float time, engine::Vector3 pos, engine::Ref<engine::GameObject> bullet,
                                             bool splash) {
    if (time > 0.f) {
        co_await engine::WaitForSeconds(time);
    } else {
        co_await engine::NextFrame();
    }
    // A shot that hit nothing has no splash at the world origin.
    if (splash) {
        ParticleManager::Instance().PlayParticle(EParticleType::水花溅落, pos, engine::Quat::Euler(-90.f, 0.f, 0.f),
                                                 1.f, true);
    }
    if (bullet)
        GameObjectPool::Instance().CloseGameObjectImmediately(bullet.Get());
}

// Steps 5 units from the gun along the scene camera's level heading, then 5 units directly away
// from the target. With yaw 0, the gun at the origin and the target at (0, 0, 105), the first step
// gives (0, 0, 5) and the second returns to (0, 0, 0).
engine::Vector3 WeaponScript::GetPosition(const engine::Transform &guntrans, const engine::Vector3 &pos) {
    float yaw = 0.f;
    if (engine::GameObject *sceneCamera = engine::GameObject::Find("SceneCamera")) {
        if (sceneCamera->transform().childCount() > 0)
            yaw = sceneCamera->transform().GetChild(0).eulerAngles().y;
    }
    // Adding 360 before the remainder brings a small negative yaw into range: -90 becomes 270. Yaw
    // 0 points along +z and 90 along +x.
    const float a = std::fmod(yaw + 360.f, 360.f) * engine::Mathf::Deg2Rad;
    const engine::Vector3 v = guntrans.position() + engine::Vector3(5.f * std::sin(a), 0.f, 5.f * std::cos(a));
    const engine::Vector3 d = v - pos;
    const float len = glm::length(d);
    // A zero-length direction stays zero.
    const engine::Vector3 unit = len > 1e-20f ? d / len : engine::Vector3(0.f);
    return v + 5.f * unit;
}

void WeaponScript::LateUpdate() {
    if (!weaponSway)
        return;
    // Without a touch the offset is zero, so the weapon drifts back to its rest position.
    glm::vec2 axis{0.f};
    if (engine::Input::touchCount() > 0)
        axis = engine::Input::GetTouch(0).deltaPosition;
    // The weapon lags against the finger's movement. With the default values a delta of 2 gives
    // -0.04, while 10 would give -0.2 and is held at -0.06.
    const float dx = engine::Mathf::Clamp(-(axis.x * swayAmount), -maxSwayAmount, maxSwayAmount);
    const float dy = engine::Mathf::Clamp(-(axis.y * swayAmount), -maxSwayAmount, maxSwayAmount);
    const engine::Vector3 target = initialSwayPosition + engine::Vector3(dx, dy, 0.f);
    // Limited to 1 so that a long frame lands on the target and does not overshoot it.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * swaySmoothValue);
    transform().SetLocalPosition(glm::mix(transform().localPosition(), target, t));
}

// Sets no flag: `TriggerStep` sees the animator state and raises `isReloading` itself.
void WeaponScript::Reload() {
    if (animator_)
        animator_->Play("Reload", 0, 0.f);
}

std::string WeaponScript::WeaponAudioName(int weaponId, float num) {
    // The order is the weapon id: 0 to 4 are the SR names, 5 to 9 the ShotGun names. Id 6 with
    // action 2 gives "ShotGun02_上膛"; an action other than 1, 2 or 3 gives the bare name.
    static const std::array<const char *, 10> kNames{"SR01",      "SR02",      "SR03",      "SR04",      "SR05",
                                                     "ShotGun01", "ShotGun02", "ShotGun03", "ShotGun04", "ShotGun05"};
    if (weaponId < 0 || weaponId >= static_cast<int>(kNames.size()))
        return {};
    std::string name = kNames[static_cast<size_t>(weaponId)];
    if (num == 1.f)
        name += "_换弹";
    if (num == 2.f)
        name += "_上膛";
    if (num == 3.f)
        name += "_瞄准";
    return name;
}

void WeaponScript::PlayWeaponFireAudio(float num) {
    const int weaponId = id;
    const std::string name = WeaponAudioName(weaponId, num);
    const auto type = ParseAudioType(name);
    if (!type) {
        engine::Debug::Log(fmt::format("WeaponScript: no weapon sound \"{}\" for weapon {}", name, weaponId));
        return;
    }
    AudioManager::Instance().PlaySound(*type, 1.f);
}

void WeaponScript::SetSRCameraFOV() {
    if (SRCamera)
        SRCamera->fieldOfView = 54.f;
}

} // namespace game
