/*
 * Runs each fish as a small state machine backed by its saved record: a hungry fish swims or
 * chases a pellet, enough pellets make it full, a tap on a full one pays coins and makes it hungry
 * again, and a dead one drifts up until a tap opens the revive panel. Pellets do the searching:
 * one claims a fish through findfood, and that fish eats and destroys it. State changes go through
 * sethun, which keeps badge, animation and record in step. Bind has to come before Start, whose
 * first state change already uses the badge. The new-fish reveal and the tank view's forwarding
 * work separately.
 */
#include "game/menu/AquariumFish.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/menu/FishModel.h"
#include "game/menu/MenuUi.h"
#include "game/menu/TrophyPanel.h"
#include "game/menu/UIController.h"
#include "game/services/LogServerManager.h"

namespace game {

namespace {

/// Share of the turn toward the target per frame while swimming and while chasing a pellet.
constexpr float kSwimTurn = 0.04f, kChaseTurn = 0.08f;
/// Distance at which a swim target counts as reached, and a pellet as eaten.
constexpr float kReached = 1.5f, kEaten = 2.f;
constexpr float kSetUpSpeed = 2.5f;
/// Animator speed of a dead fish.
constexpr float kDeadAnimSpeed = 0.3f;

} // namespace

// The box's rotation plays no part. A local scale of (4, 2, 4) gives x and z within 10 and y
// within 5 of the box's position; without height, y is exactly 5 above it.
engine::Vector3 TankPoint(const engine::Transform &box, bool withHeight) {
    const engine::Vector3 scale = box.localScale();
    const float x = engine::Random::Range(-0.5f, 0.5f) * scale.x;
    const float z = engine::Random::Range(-0.5f, 0.5f) * scale.z;
    const float y = withHeight ? engine::Random::Range(-0.5f, 0.5f) * scale.y : 0.5f * scale.y;
    return 5.f * engine::Vector3(x, y, z) + box.position();
}

// ---- show_fish --------------------------------------------------------------------------------------------------

SaveFishData *show_fish::fishdata() const {
    TrophyPanel *tank = TrophyPanel::Single();
    return tank ? tank->GetFishDataById(id) : nullptr;
}

int show_fish::Hunger() const {
    const SaveFishData *record = fishdata();
    return record ? record->hunger : 0;
}

// Needs UIObj to be set. Without it uiclas and UItransform stay as they are, and the badge steps
// elsewhere skip themselves when those are null.
void show_fish::Bind() {
    if (!UIObj)
        return;
    UItransform = dynamic_cast<engine::RectTransform *>(&UIObj->transform());
    menu::BindClick(UIObj, this, &show_fish::onclick);
    uiclas = UIObj->GetComponent<TrophyFishUI>();
}

engine::Vector3 show_fish::getposition() const { return movebox ? TankPoint(*movebox) : transform().position(); }

void show_fish::Start() {
    speed = kSetUpSpeed;
    nextv3 = getposition();
    const SaveFishData *record = fishdata();
    // A missing record counts as alive, so the fish starts hungry.
    setdie(record && record->isdie);
    lookatobj = &engine::GameObject::Create("lookatobj", &transform());
    // This has to follow setdie. For a dead fish setdie has just zeroed the saved fullness, so
    // with atk above 0 it can't turn full here; a living fish that was full when saved gets its
    // coin badge back.
    if (Hunger() >= data.atk)
        sethun(hunger_state::full);
}

void show_fish::setdie(bool die) { sethun(die ? hunger_state::die : hunger_state::hunger); }

// The record's hunger field counts fullness, so it rises with food, unlike the state of the same
// name. The record may be null, and then just the visible side changes.
void show_fish::sethun(hunger_state s) {
    SaveFishData *record = fishdata();
    switch (s) {
    case hunger_state::die: {
        if (uiclas)
            uiclas->settage(1);
        if (record) {
            record->hunger = 0;
            record->isdie = true;
        }
        if (anm)
            anm->SetSpeed(kDeadAnimSpeed);
        const engine::Vector3 e = transform().eulerAngles();
        // Rolls the fish onto its back but keeps its heading.
        transform().SetRotation(engine::Quat::Euler(0.f, e.y, 180.f));
        // Places the badge at once rather than at the next Update, so it doesn't first show at an
        // old position.
        KeepBadgeOnFish();
        break;
    }
    case hunger_state::hunger:
        if (anm)
            anm->SetSpeed(1.f);
        if (uiclas)
            uiclas->settage(2);
        // This is also the way back from death: setdie(false) ends here and clears the saved flag.
        // The fullness is left alone, so a caller that wants it emptied must do that itself.
        if (record)
            record->isdie = false;
        break;
    case hunger_state::full:
        if (uiclas)
            uiclas->settage(0);
        KeepBadgeOnFish();
        break;
    }
    hunstate = s;
}

void show_fish::findfood(foodbasic &pellet) {
    food = &pellet;
    state = fish_state::runToFood;
}

// Pellets matter in the hungry state alone; a full fish keeps swimming whatever its state field
// says. The badge follows the fish just in the two states that show one.
void show_fish::Update() {
    switch (hunstate) {
    case hunger_state::die:
        KeepBadgeOnFish();
        // Rises one unit per second until 1.5 box heights above the centre, which is 3 units for a
        // scale of 2. World space is needed because the body is upside down, so its own up axis
        // points down.
        if (movebox && transform().position().y < movebox->position().y + 1.5f * movebox->localScale().y)
            transform().Translate(engine::Vector3(0, engine::Time::deltaTime(), 0), engine::Space::World);
        break;
    case hunger_state::full:
        Swim();
        KeepBadgeOnFish();
        break;
    case hunger_state::hunger:
        if (state == fish_state::runToFood)
            RunToFood();
        else
            Swim();
        break;
    }
}

// Aims the helper child straight at the target and turns the fish by a share of the remaining
// angle. With 0.04 a fixed direction is half reached after about 17 calls, since 0.96 to the 17th
// is about 0.5.
void show_fish::TurnToward(const engine::Vector3 &target, float share) {
    if (!lookatobj)
        return;
    lookatobj->transform().LookAt(target);
    transform().SetRotation(engine::Quat::Slerp(transform().rotation(), lookatobj->transform().rotation(), share));
}

void show_fish::Swim() {
    TurnToward(nextv3, kSwimTurn);
    // Moves along the fish's own forward axis, not straight at the target, so the path curves as
    // the turn catches up.
    transform().Translate(engine::Vector3(0, 0, speed * engine::Time::deltaTime()));
    if (engine::Vec3::Distance(transform().position(), nextv3) < kReached)
        nextv3 = getposition();
}

void show_fish::RunToFood() {
    // After a meal the state still says runToFood while food is null. The next hungry frame lands
    // here and returns the fish to swimming.
    if (!food) {
        state = fish_state::swim_;
        return;
    }
    const engine::Vector3 at = food->transform().position();
    TurnToward(at, kChaseTurn);
    // Chases at twice the swimming speed, 5 units per second after Start.
    transform().Translate(engine::Vector3(0, 0, speed * 2.f * engine::Time::deltaTime()));
    if (engine::Vec3::Distance(transform().position(), at) >= kEaten)
        return;
    engine::Object::Destroy(&food->gameObject());
    // Dropping the reference frees the fish for another pellet, because Search passes over a fish
    // that still holds one.
    food = nullptr;
    nextv3 = getposition();
    SaveFishData *record = fishdata();
    if (record)
        record->hunger += kPelletFullness;
    AudioManager::Instance().PlaySound_(AudioType::鱼吃东西);
    // With atk 25 the fullness goes 10, 20, 30, so the third pellet fills the fish. Without a
    // record nothing is counted, and the pellet is eaten without effect.
    if (record && record->hunger >= data.atk)
        sethun(hunger_state::full);
}

void show_fish::KeepBadgeOnFish() {
    if (!UIcam)
        return;
    const engine::Vector3 s = UIcam->WorldToScreenPoint(transform().position());
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (w <= 0 || h <= 0)
        return;
    // Turns screen pixels into canvas units measured from the centre. On a screen 1080 wide with
    // UIsize.x 720, pixel 810 becomes (810 - 540) * 720 / 1080 = 180. The size check above keeps
    // the division from hitting zero.
    const engine::Vector3 local((s.x - w / 2) * UIsize.x / w, (s.y - h / 2) * UIsize.y / h, 0);
    if (UItransform)
        UItransform->SetLocalPosition(local);
    if (ShowMoney)
        ShowMoney->transform().SetLocalPosition(local);
}

void show_fish::onclick() {
    switch (hunstate) {
    case hunger_state::die:
        // The selection is stored before the panel is pushed, so it already names this fish when
        // the panel opens.
        if (TrophyPanel *tank = TrophyPanel::Single())
            tank->Selectid = id;
        UIManager::Instance().PushPanel(UIPanelType::Revive);
        break;
    case hunger_state::full: {
        // A fish with atk 25 pays 250 coins. Fullness beyond atk earns nothing extra and is lost
        // in the reset below.
        const int amount = data.atk * kPayoutFactor;
        UIController::Instance().AddMoney(amount, kPayoutCoins);
        LogServerManager::Instance().LogMoneyChange(amount, "养鱼" + std::to_string(fishid) + "加钱");
        // Without this reset the next pellet would fill the fish at once, and Start would make it
        // full again from the saved record.
        if (SaveFishData *record = fishdata())
            record->hunger = 0;
        if (ShowMoney)
            ShowMoney->Show(amount);
        // Leaving the full state also stops KeepBadgeOnFish, which would otherwise pull the payout
        // text back onto the fish while it rises.
        sethun(hunger_state::hunger);
        break;
    }
    case hunger_state::hunger:
        // A tap on a hungry fish just sends it toward a new point.
        nextv3 = getposition();
        break;
    }
}

// ---- foodbasic --------------------------------------------------------------------------------------------------

bool foodbasic::Eats(int attackRatio, int type) { return attackRatio > 50 ? type == 1 : attackRatio < 50 && type == 0; }

// The lifetime starts here whether or not a fish claims the pellet. The type picks the material at
// this moment, so it must be set earlier; a missing material leaves the renderer as it was.
void foodbasic::Start() {
    engine::Object::Destroy(&gameObject(), kLife);
    addfishtime = 0;
    if (auto *r = GetComponentInChildren<engine::Renderer>(true)) {
        if (auto m = type == 1 ? meat : grass)
            r->SetSharedMaterial(m);
    }
}

void foodbasic::Update() {
    const float dt = engine::Time::deltaTime();
    // Falls in world space, because the spin below keeps turning the pellet's own axes.
    transform().Translate(engine::Vector3(0, -kFallSpeed * dt, 0), engine::Space::World);
    addfishtime += dt;
    // The first search comes a full second after Start, and searching stops once a fish has been
    // claimed.
    if (addfishtime >= kSearchEvery && !eatfish)
        Search();
    transform().Rotate(engine::Vector3(0, 0, kSpin * dt));
}

void foodbasic::Search() {
    addfishtime = 0;
    const int layer = engine::LayerMask::NameToLayer("fish");
    // An unknown layer gives a negative number, which must not be used as a shift. All layers are
    // searched then, and the name test below still picks out the fish's touch colliders.
    const int mask = layer >= 0 ? 1 << layer : engine::Physics::AllLayers;
    for (const auto &collider : engine::Physics::OverlapSphere(transform().position(), kSearchRadius, mask)) {
        if (!collider || collider->gameObject().name() != "touchs")
            continue;
        // The collider sits on a child object, while the fish component is on its parent.
        engine::Transform *parent = collider->transform().parent();
        show_fish *fish = parent ? parent->gameObject().GetComponent<show_fish>() : nullptr;
        // A dead fish takes no pellet: it would hold it without ever eating it.
        if (!fish || fish->hunstate == show_fish::hunger_state::die)
            continue;
        // The claim binds both sides: eatfish keeps this pellet to one fish although the loop runs
        // on, and the fish's own food keeps a second pellet from redirecting it.
        if (fish->Hunger() < fish->data.atk && Eats(fish->data.attackRatio, type) && !eatfish && !fish->food) {
            eatfish = fish;
            fish->findfood(*this);
        }
    }
}

// ---- badge and payout text ----------------------------------------------------------------------------------------

void TrophyFishUI::settage(int state) {
    index = 0;
    Step();
    if (state == 2) {
        gameObject().SetActive(false);
    } else {
        gameObject().SetActive(true);
        menu::SetShown(oxygenImg, state == 1);
        menu::SetShown(moneyImg, state == 0);
    }
    states = state;
}

void TrophyFishUI::Update() { Step(); }

// Any state other than 0 or 1, such as the initial -1 or the hidden 2, leaves the scale untouched.
void TrophyFishUI::Step() {
    index += 2.f * engine::Time::deltaTime();
    if (index > 1.f) {
        // The pop ends at full size.
        index = 1.f;
        if (states == 0 || states == 1)
            transform().SetLocalScale(engine::Vector3(1.f));
        return;
    }
    if (states == 0 || states == 1)
        transform().SetLocalScale(engine::Vector3(index));
}

void TrophyShowMoney::Awake() {
    rts = dynamic_cast<engine::RectTransform *>(&transform());
    tex = GetComponent<engine::Text>();
    if (!tex)
        tex = GetComponentInChildren<engine::Text>(true);
}

void TrophyShowMoney::Show(int amount) {
    // Activating a hidden text runs OnEnable, which sets the fade back to a full second.
    gameObject().SetActive(true);
    if (tex)
        tex->SetText(std::to_string(amount));
}

void TrophyShowMoney::OnEnable() { index = 1.f; }

void TrophyShowMoney::Update() {
    const float dt = engine::Time::deltaTime();
    index -= dt;
    transform().Translate(engine::Vector3(0, dt, 0), engine::Space::World);
    // The last frame can take index below 0, so the alpha is clamped. The text is then switched
    // off, not destroyed, and can serve the next payout.
    if (tex)
        tex->color = engine::Color(1, 1, 1, std::max(index, 0.f));
    if (index < 0)
        gameObject().SetActive(false);
}

// ---- the new-fish reveal ------------------------------------------------------------------------------------------

void showfish::changefish(int fishid) {
    menu::SetShown(shoufishtex, true);
    gameObject().SetActive(true);
    engine::Debug::Log("showfish " + std::to_string(fishid));
    // The holder of an earlier reveal goes first, or each reveal would show every earlier fish again.
    if (fishobj)
        engine::Object::Destroy(fishobj.Get());
    const MyEnemyData *row = MyData::GetEnemyDataByID(fishid);
    if (!row) {
        engine::Debug::LogError("showfish: no animal " + std::to_string(fishid));
        return;
    }
    data = *row;
    engine::Transform *anchor = fishposition ? fishposition.Get() : &transform();
    engine::GameObject &holder = engine::GameObject::Create("fishobj", anchor);
    holder.transform().SetPosition(anchor->position());
    holder.transform().SetRotation(anchor->rotation());
    fishobj = &holder;
    // With unwrapping the model's parts hang directly under the holder, so destroying the holder
    // later removes model and animator together.
    menu::LoadFishModel(*row, holder, true, anmmodel, 0.05f, &holder);
    // Depth-first search for the first "Bone001" that has children; a childless one is passed
    // over. It must run after the model is loaded.
    std::function<engine::Transform *(engine::Transform &)> bone = [&](engine::Transform &n) -> engine::Transform * {
        for (int i = 0; i < n.childCount(); ++i) {
            engine::Transform &c = n.GetChild(i);
            if (c.name() == "Bone001" && c.childCount() > 0)
                return &c;
            if (engine::Transform *found = bone(c))
                return found;
        }
        return nullptr;
    };
    if (engine::Transform *b = bone(holder.transform()))
        holder.transform().SetLocalPosition(engine::Vector3(0, -b->localPosition().y, 0));
}

// Leaves the holder alive but hidden; close or the next changefish destroys it.
void showfish::end() {
    menu::SetShown(shoufishtex, false);
    gameObject().SetActive(false);
}

void showfish::close() {
    end();
    if (fishobj)
        engine::Object::Destroy(fishobj.Get());
    fishobj = nullptr;
}

// Refilled at each enable, so a repeated reveal gets the whole duration again.
void showfishtex::OnEnable() { left_ = duration; }

void showfishtex::Update() {
    left_ -= engine::Time::deltaTime();
    if (left_ <= 0)
        end();
}

void showfishtex::end() {
    if (showfish_)
        showfish_->end();
}

// ---- the tank view --------------------------------------------------------------------------------------------------

void TrophyPanel_texture::OnEnable() {
    if (trop)
        trop->enable();
}

void TrophyPanel_texture::OnDisable() {
    if (trop)
        trop->disable();
}

void TrophyPanel_texture::Update() {
    // The view's frame step drives the panel, so these updates stop while the view is inactive.
    if (trop)
        trop->update();
}

} // namespace game
