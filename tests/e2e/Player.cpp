#include "tests/e2e/Player.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "game/stage/AnimalState.h"
#include "game/stage/BirdBase.h"
#include "game/stage/CameraControl.h"
#include "game/stage/FailPanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"
#include "tests/e2e/Screens.h"

namespace e2e {

namespace {

using engine::Vector2;
using engine::Vector3;

// The finger stays inside this box while it aims: clear of the look control's edge zones and of the screen's rim.
constexpr float kFingerMinX = 300.f, kFingerMaxX = 980.f;
constexpr float kFingerMinY = 120.f, kFingerMaxY = 600.f;
// Share of the remaining angle the view is asked to close in one frame.
constexpr float kSteerGain = 0.5f;
// Margin kept inside the view's turning limits when choosing a target (degrees).
constexpr float kReachMargin = 1.f;

/// Yaw (right positive) and pitch (up positive) of a direction, in degrees.
struct Bearing {
    float yaw = 0.f, pitch = 0.f;
};

Bearing BearingOf(const Vector3 &d) {
    return {std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg,
            std::atan2(d.y, std::hypot(d.x, d.z)) * engine::Mathf::Rad2Deg};
}

float Wrap180(float a) {
    while (a > 180.f)
        a -= 360.f;
    while (a < -180.f)
        a += 360.f;
    return a;
}

/// A direction in the frame the gun rig turns in (the scene camera carrying it).
Vector3 InRigFrame(const game::CameraControl &look, const Vector3 &world) {
    const engine::Transform *frame = look.transform().parent();
    return frame ? frame->InverseTransformDirection(world) : world;
}

/// Where a person aims on an animal: the middle of its body.
Vector3 AimPoint(const game::GroundAniBase &animal) {
    if (auto *body = animal.GetComponent<engine::Collider>())
        return body->bounds().center;
    return animal.transform().position() + Vector3(0.f, 0.8f, 0.f);
}

bool Alive(const game::GroundAniBase &animal) {
    const game::AnimalState s = animal.CurrentState();
    return animal.gameObject().activeInHierarchy() && s != game::AnimalState::die && s != game::AnimalState::attacking;
}

/// The target a collider belongs to, as the bullets find it.
template <class T> const T *OwnerOf(const engine::Collider *collider) {
    return collider ? collider->gameObject().GetComponentInParent<T>() : nullptr;
}

/// True when nothing stands between the gun camera and the target's point.
template <class T> bool InSight(const engine::Transform &cam, const T &target, const Vector3 &point) {
    const Vector3 to = point - cam.position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine::Ray(cam.position(), to), hit, glm::length(to) + 5.f))
        return false;
    return OwnerOf<T>(hit.collider.Get()) == &target;
}

/// A target on the fish's base with a collider of this tag, alive and above the given height (a fish out of the
/// water).
bool Showing(const game::BirdBase &target, const std::vector<std::string> &tags, float minHeight) {
    const engine::Collider *body = target.GetComponentInChildren<engine::Collider>();
    if (!target.gameObject().activeInHierarchy() || target.isDeath || !body || body->bounds().center.y <= minHeight)
        return false;
    return std::any_of(tags.begin(), tags.end(),
                       [body](const std::string &t) { return body->gameObject().CompareTag(t); });
}

// A fish counts as leaping once its body is this high above the water's level.
constexpr float kLeapHeight = 0.3f;

Vector3 AimPoint(const game::BirdBase &fish) {
    const engine::Collider *body = fish.GetComponentInChildren<engine::Collider>();
    return body ? body->bounds().center : fish.transform().position();
}

/// The finger movement that makes the look control turn by `step` degrees in the next frame of length `dt`, given
/// its current turning speed: the control eases its speed towards the finger's speed by dt x recoverTime.
float FingerMove(const game::CameraControl &look, float step, float speed, float dt) {
    const float ease = engine::Mathf::Clamp(dt * look.recoverTime, 0.01f, 1.f);
    const float wanted = step / (look.rotSpeedScalar * dt);
    return (speed + (wanted - speed) / ease) * dt;
}

bool IsOrUnder(const engine::GameObject *object, const engine::GameObject &root) {
    for (const engine::GameObject *o = object; o;) {
        if (o == &root)
            return true;
        const engine::Transform *parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return false;
}

} // namespace

Vector2 Player::ScreenCentre(const engine::GameObject &element) {
    if (const auto *rect = dynamic_cast<const engine::RectTransform *>(&element.transform())) {
        const auto corners = rect->GetWorldCorners();
        return Vector2((corners[0] + corners[2]) * 0.5f);
    }
    return Vector2(element.transform().position());
}

::testing::AssertionResult Player::Tap(const engine::GameObject &element) {
    if (!element.activeInHierarchy())
        return ::testing::AssertionFailure() << element.name() << " is not shown";
    const Vector2 at = ScreenCentre(element);
    const auto hits = engine::EventSystem::RaycastAll(at);
    if (hits.empty())
        return ::testing::AssertionFailure() << element.name() << " takes no touch at (" << at.x << ", " << at.y << ")";
    if (!IsOrUnder(hits.front().gameObject, element))
        return ::testing::AssertionFailure() << element.name() << " is covered by " << hits.front().gameObject->name();
    TapAt(at);
    return ::testing::AssertionSuccess();
}

void Player::TapAt(Vector2 at) {
    engine::Input::Feed(engine::InputEvent::TouchDown(0, at));
    run_.Frames(1);
    engine::Input::Feed(engine::InputEvent::TouchUp(0, at));
    run_.Frames(1);
}

void Player::HoldAt(Vector2 at, double seconds) {
    engine::Input::Feed(engine::InputEvent::TouchDown(0, at));
    run_.Seconds(seconds);
    engine::Input::Feed(engine::InputEvent::TouchUp(0, at));
    run_.Frames(1);
}

void Player::Drag(Vector2 from, Vector2 to, int steps) {
    engine::Input::Feed(engine::InputEvent::TouchDown(0, from));
    run_.Frames(1);
    for (int i = 1; i <= steps; ++i) {
        engine::Input::Feed(engine::InputEvent::TouchMove(0, glm::mix(from, to, float(i) / float(steps))));
        run_.Frames(1);
    }
    run_.Frames(5); // the finger rests before it lifts, so the list does not glide on
    engine::Input::Feed(engine::InputEvent::TouchUp(0, to));
    run_.Frames(1);
}

::testing::AssertionResult Player::SwipeLevels(int cells) {
    game::StagePanel *chooser = game::StagePanel::Current();
    if (!chooser || !chooser->listView2)
        return ::testing::AssertionFailure() << "no stage chooser";
    engine::ListView &list = *chooser->listView2;
    // The finger goes on the cell in the middle, the one the player looks at.
    // and moves it by the distance between neighbouring cells on the screen.
    Vector2 start = ScreenCentre(list.gameObject());
    float stride = 0.f;
    for (engine::ListViewItem *item : list.shownItems()) {
        if (item->itemIndex() == list.nearestItemIndex())
            start = ScreenCentre(item->gameObject());
    }
    for (engine::ListViewItem *item : list.shownItems()) {
        if (item->itemIndex() == list.nearestItemIndex() + 1)
            stride = ScreenCentre(item->gameObject()).x - start.x;
    }
    if (engine::EventSystem::RaycastAll(start).empty() || stride <= 0.f)
        return ::testing::AssertionFailure() << "nothing to put the finger on at the level list's middle";
    Drag(start, start - Vector2(float(cells) * stride, 0.f), 30);
    for (int frame = 0; frame < 500; ++frame) {
        if (!list.snapping() && !chooser->LoadBusy() && !chooser->isBlackLoad)
            return ::testing::AssertionSuccess();
        run_.Frames(1);
    }
    return ::testing::AssertionFailure() << "the level list did not settle";
}

float Player::SteerToward(const Vector3 &point) {
    game::GameManager &gm = game::GameManager::Instance();
    game::CameraControl *look = gm.cameraControl.Get();
    game::WeaponScript *weapon = gm.nowWeapon.Get();
    if (!look || !weapon || !weapon->gunCamera) {
        run_.Frames(1);
        return 180.f;
    }
    const engine::Transform &cam = weapon->gunCamera->transform();
    const Bearing want = BearingOf(InRigFrame(*look, point - cam.position()));
    const Bearing have = BearingOf(InRigFrame(*look, cam.forward()));
    const float yawLeft = Wrap180(want.yaw - have.yaw);
    const float pitchLeft = want.pitch - have.pitch;

    const float dt = float(kFrame) * engine::Time::timeScale();
    const float most = kMaxTurnRate * dt;
    const float yawStep = engine::Mathf::Clamp(yawLeft * kSteerGain, -most, most);
    const float pitchStep = engine::Mathf::Clamp(pitchLeft * kSteerGain, -most, most);
    // A finger moved right turns the view right; moved up (towards the top of the screen) it looks up.
    finger_.x += FingerMove(*look, yawStep, look->currentXSpeed, dt);
    finger_.y += FingerMove(*look, pitchStep, look->currentYSpeed, dt);
    finger_.x = engine::Mathf::Clamp(finger_.x, kFingerMinX, kFingerMaxX);
    finger_.y = engine::Mathf::Clamp(finger_.y, kFingerMinY, kFingerMaxY);
    engine::Input::Feed(engine::InputEvent::TouchMove(0, finger_));
    run_.Frames(1);
    return std::hypot(yawLeft, pitchLeft);
}

void Player::Lift() {
    engine::Input::Feed(engine::InputEvent::TouchUp(0, finger_));
    run_.Frames(1);
}

template <class T> std::vector<T *> Player::InReach(const std::function<bool(const T &)> &wanted) {
    std::vector<T *> reach;
    game::GameManager &gm = game::GameManager::Instance();
    game::CameraControl *look = gm.cameraControl.Get();
    if (!look || !gm.nowWeapon || !gm.nowWeapon->gunCamera)
        return reach;
    const engine::Transform &cam = gm.nowWeapon->gunCamera->transform();
    // In the frame the rig turns in, a target's bearing is the rig yaw and the arms' pitch (a positive pitch angle
    // of the arms looks down) that put the sight on it.
    const Bearing sight = BearingOf(InRigFrame(*look, cam.forward()));
    std::vector<std::pair<float, T *>> scored;
    for (T *target : engine::GameObject::FindObjectsOfType<T>()) {
        const Vector3 point = AimPoint(*target);
        if (!wanted(*target) || !InSight(cam, *target, point))
            continue;
        const Bearing b = BearingOf(InRigFrame(*look, point - cam.position()));
        if (b.yaw < look->minYValue + kReachMargin || b.yaw > look->maxYValue - kReachMargin)
            continue;
        if (-b.pitch < look->minXValue + kReachMargin || -b.pitch > look->maxXValue - kReachMargin)
            continue;
        scored.emplace_back(std::hypot(Wrap180(b.yaw - sight.yaw), b.pitch - sight.pitch), target);
    }
    std::sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : scored)
        reach.push_back(entry.second);
    return reach;
}

std::vector<game::GroundAniBase *> Player::AnimalsInReach() {
    return InReach<game::GroundAniBase>([](const game::GroundAniBase &a) { return Alive(a); });
}

std::vector<game::BirdBase *> Player::FishInReach() {
    return InReach<game::BirdBase>([](const game::BirdBase &f) { return Showing(f, {"Bird"}, kLeapHeight); });
}

template <class T>
bool Player::Shoot(const std::function<T *()> &pick, const std::function<bool(const T &)> &alive, double seconds) {
    game::GameManager &gm = game::GameManager::Instance();
    if (!gm.nowWeapon || !gm.cameraControl)
        return false;
    // The finger goes down only once there is something to shoot at.
    engine::Ref<T> target;
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !target; ++frame) {
        target = pick();
        if (!target)
            run_.Frames(1);
    }
    if (!target)
        return false;
    const int before = gm.BulletNumber();
    finger_ = Vector2(kAimX, kAimY);
    engine::Input::Feed(engine::InputEvent::TouchDown(0, finger_));
    run_.Frames(1);
    // Held in game time: a complete aim slows the game, and the finger waits the slower for the next target.
    for (double held = 0.0; held < seconds;) {
        if (!target || !alive(*target))
            target = pick(); // the eye goes to another target while the finger stays down
        held += kFrame * engine::Time::timeScale();
        if (!target) {
            run_.Frames(1);
            continue;
        }
        const std::optional<Vector3> head = headAim_ ? headAim_() : std::nullopt;
        SteerToward(head ? *head : AimPoint(*target));
        game::WeaponScript *weapon = gm.nowWeapon.Get();
        game::CameraControl *look = gm.cameraControl.Get();
        if (!weapon || !look)
            break;
        const engine::Collider *sighted = weapon->hit.collider.Get();
        const bool onTarget = OwnerOf<T>(sighted) == target.Get() && (!head || sighted->gameObject().name() == "head");
        const float dt = float(kFrame) * engine::Time::timeScale();
        const float turn = look->rotSpeedScalar * dt * std::hypot(look->currentXSpeed, look->currentYSpeed);
        if (weapon->isReadyToAimbeFire && onTarget && turn < kSteadyTurn) {
            Lift();
            return gm.BulletNumber() == before - 1;
        }
    }
    Lift();
    return false;
}

bool Player::ShootAnimal(game::GroundAniBase &animal, double seconds) {
    engine::Ref<game::GroundAniBase> chosen(&animal);
    return Shoot<game::GroundAniBase>([chosen] { return chosen.Get(); },
                                      [](const game::GroundAniBase &a) { return Alive(a); }, seconds);
}

bool Player::ShootAnimalInTheHead(game::GroundAniBase &animal, double seconds) {
    const engine::Transform *head = animal.transform().Find("head");
    const engine::Collider *collider = head ? head->gameObject().GetComponent<engine::Collider>() : nullptr;
    if (!collider)
        return false;
    engine::Ref<const engine::Collider> aim(collider);
    headAim_ = [aim]() -> std::optional<Vector3> {
        return aim ? std::optional<Vector3>(aim->bounds().center) : std::nullopt;
    };
    const bool fired = ShootAnimal(animal, seconds);
    headAim_ = nullptr;
    return fired;
}

bool Player::ShootLeapingFish(double seconds) { return ShootRideTarget({"Bird"}, seconds); }

bool Player::ShootNearest(const std::function<bool(const game::BirdBase &)> &wanted, double seconds) {
    return Shoot<game::BirdBase>(
        [wanted]() -> game::BirdBase * {
            const auto targets = InReach<game::BirdBase>(wanted);
            return targets.empty() ? nullptr : targets.front();
        },
        wanted, seconds);
}

bool Player::ShootRideTarget(const std::vector<std::string> &tags, double seconds) {
    const bool fish = tags.size() == 1 && tags.front() == "Bird";
    const float minHeight = fish ? kLeapHeight : -1000.f;
    return ShootNearest([tags, minHeight](const game::BirdBase &t) { return Showing(t, tags, minHeight); }, seconds);
}

bool Player::ShootCrate(double seconds) {
    game::GameManager &gm = game::GameManager::Instance();
    const int before = gm.BulletNumber();
    ShootNearest(
        [](const game::BirdBase &t) {
            const engine::Collider *body = t.GetComponentInChildren<engine::Collider>();
            return Showing(t, {"qiqiu"}, -1000.f) && body->gameObject().name() == game::Qiqiu::kCrateName;
        },
        seconds);
    // The crate's bonus may already be counted in: any change of the count means the finger fired.
    return gm.BulletNumber() != before;
}

bool Player::ShootIntoTheSky() {
    game::GameManager &gm = game::GameManager::Instance();
    if (!gm.nowWeapon || !gm.cameraControl || !gm.nowWeapon->gunCamera)
        return false;
    const int before = gm.BulletNumber();
    finger_ = Vector2(kAimX, kAimY);
    engine::Input::Feed(engine::InputEvent::TouchDown(0, finger_));
    run_.Frames(1);
    for (int frame = 0; frame < 200; ++frame) {
        const engine::Transform &cam = gm.nowWeapon->gunCamera->transform();
        const engine::Transform *frameOfRig = gm.cameraControl->transform().parent();
        const Vector3 up = frameOfRig ? frameOfRig->up() : Vector3(0.f, 1.f, 0.f);
        const Vector3 ahead = frameOfRig ? frameOfRig->forward() : Vector3(0.f, 0.f, 1.f);
        // Higher than the view can look: the sight ends at its upper limit, on open sky.
        SteerToward(cam.position() + ahead + up * 10.f);
        if (gm.nowWeapon->isReadyToAimbeFire && !gm.nowWeapon->hit.collider)
            break;
    }
    Lift();
    return gm.BulletNumber() == before - 1;
}

int Player::Hunt(const std::function<bool()> &done, int shots) {
    game::GameManager &gm = game::GameManager::Instance();
    int fired = 0;
    for (int attempt = 0; !done() && fired < shots && attempt < 4 * shots; ++attempt) {
        const std::vector<game::GroundAniBase *> animals = AnimalsInReach();
        if (animals.empty()) {
            run_.Seconds(0.5);
            continue;
        }
        const int before = gm.BulletNumber();
        ShootAnimal(*animals.front());
        if (gm.BulletNumber() < before)
            ++fired;
        run_.Seconds(0.4); // the shot's recoil and the animal's hit reaction
    }
    return fired;
}

StageEnd Player::PlayStage(int continues, int maxShots) {
    game::GameManager &gm = game::GameManager::Instance();
    StageEnd end;
    auto seen = [&] {
        // The third star on the display, or an empty magazine, ends the hunt.
        return gm.gameState != game::GameState::Battle || gm.nowStar >= 3 || gm.BulletNumber() == 0;
    };
    for (int round = 0; round < 10; ++round) {
        if (gm.gameState == game::GameState::Battle && !seen())
            end.shots += Hunt(seen, maxShots - end.shots);
        // The panels open a moment after the last shot.
        for (int frame = 0; frame < 250; ++frame) {
            if (Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel) ||
                Shown<game::FailPanel>(game::UIPanelType::FailPanel) || gm.gameState == game::GameState::Menu)
                break;
            if (gm.gameState == game::GameState::Battle && !seen())
                break;
            run_.Frames(1);
        }
        auto *fail = Shown<game::FailPanel>(game::UIPanelType::FailPanel);
        if (fail && end.continues < continues && fail->btn_Free && fail->btn_Free->activeSelf()) {
            run_.Seconds(0.5); // the panel's opening
            if (!Tap(*fail->btn_Free))
                break;
            ++end.continues;
            run_.Frames(2);
            continue;
        }
        if (gm.gameState != game::GameState::Battle || end.shots >= maxShots)
            break;
    }
    end.state = gm.gameState;
    const int basis = game::WaveManager::_instance ? game::WaveManager::_instance->sumAttack : -1;
    end.story = fmt::format("score {} of basis {}, stars {}, bullets {}, shots {}, continues {}", gm.NowScore(), basis,
                            gm.nowStar, gm.BulletNumber(), end.shots, end.continues);
    return end;
}

} // namespace e2e
