/*
 * Runs two prize wheels that choose their result in opposite ways. The lucky wheel draws the
 * segment first and computes a spin that ends inside it; its advert event then pays, at once or
 * when the spin stops. The turntable waits for its advert event, turns while a random budget runs
 * down, and reads the prize from the angle where it stopped. Both pay through
 * UIController::AddMoney, and both keep their event listener until OnDestroy.
 */
#include "game/menu/LuckyWheel.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/menu/MenuRules.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/stage/GameManager.h"

namespace game {

namespace wheel {

// The integer Range excludes its upper bound: segment 2 draws from Range(601, 901), so 601 to 900.
int DrawPrize(int segment) {
    if (segment >= kSegments - 1)
        return engine::Random::Range(2500, 3001);
    return engine::Random::Range(1 + 300 * segment, 301 + 300 * segment);
}

// Segment 2 starts at 2 * 51.42 + 3 = 105.84 and ends at 151.26, so the wheel comes to rest clear
// of the dividing lines.
double DrawTarget(int segment) {
    const double from = segment * kSector + kEdge;
    return engine::Random::Range(static_cast<float>(from), static_cast<float>(from + kSector - 2 * kEdge));
}

int SegmentAt(float zDegrees, int count) {
    if (count < 1)
        return 0;
    // Integer division gives 51 degrees for seven segments, so the last 3 degrees of a turn come
    // out as 7 and wrap to segment 0.
    const int width = 360 / count;
    const int a = static_cast<int>(zDegrees / static_cast<float>(width));
    // The added count lifts a negative remainder into range: -60 degrees gives -1, which becomes
    // segment 6 of 7.
    return ((a % count) + count) % count;
}

} // namespace wheel

// ---- lucky wheel --------------------------------------------------------------------------------------------------

void LuckyWheelPanel::Start() {
    SetData();
    menu::BindClick(btn_Again, this, &LuckyWheelPanel::btn_AgainClick);
    menu::BindClick(btn_AD, this, &LuckyWheelPanel::btn_ADClick);
    menu::Listen(EventTypeEnum::AdLuckyWheel, this, &LuckyWheelPanel::Ad9CallBack, listening_);
}

void LuckyWheelPanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::AdLuckyWheel, this, &LuckyWheelPanel::Ad9CallBack, listening_);
}

// Both Start and OnEnter come here. If a spin is already running, prizes and labels are redrawn
// but Rotate returns early, so the wheel keeps its drawn segment and later pays that segment's new
// amount.
void LuckyWheelPanel::SetData() {
    GameManager::Instance().isPause = true;
    rotateTimes = 1;
    for (int k = 0; k < wheel::kSegments; ++k) {
        prizes_[static_cast<size_t>(k)] = wheel::DrawPrize(k);
        if (static_cast<size_t>(k) < list_WheelText.size())
            menu::SetText(list_WheelText[static_cast<size_t>(k)], std::to_string(prizes_[static_cast<size_t>(k)]));
    }
    if (list_WheelText.size() < static_cast<size_t>(wheel::kSegments))
        engine::Debug::LogError(fmt::format("LuckyWheelPanel: {} prize labels for 7 segments", list_WheelText.size()));
    Rotate();
}

void LuckyWheelPanel::Rotate() {
    if (isRotate)
        return;
    isRotate = true;
    rotateTimes += 1;
    // The spin adds relative turns, so it must begin at zero for their sum to be the landing
    // angle.
    if (tr_Wheel)
        tr_Wheel->SetLocalRotation(engine::Quat::Euler(0, 0, 0));
    engine::Debug::LogError("(0, 0, 0)");
    whichReward = engine::Random::Range(0, wheel::kSegments);
    const double target = wheel::DrawTarget(whichReward);
    engine::Debug::LogError(fmt::format("{}   {}", whichReward, target));
    // The per-frame turn falls linearly from this value over 199 frames, and those turns add up to
    // 100 times it. For a target of 120 the first turn is 1560 * 2 / 200 = 15.6 degrees, and the
    // total of 1560 is four full turns plus 120.
    TotalZEuler = static_cast<float>((target + wheel::kTurns) * 2 / 200);
    AudioManager::Instance().PlaySound(AudioType::RotatePrize);
    StartCoroutine("waitToRotate", waitToRotate());
}

// Turns by a fixed amount per frame, not per second, so the length of the spin follows the frame
// rate while the landing angle does not.
engine::Routine LuckyWheelPanel::waitToRotate() {
    engine::Debug::Log(fmt::format("{}", engine::Time::realtimeSinceStartup()));
    const float step = TotalZEuler / static_cast<float>(wheel::kSpinFrames);
    while (true) {
        if (tr_Wheel)
            tr_Wheel->Rotate(engine::Vector3(0, 0, TotalZEuler));
        TotalZEuler -= step;
        if (TotalZEuler <= 0) {
            // Cleared before any payout, so a reward event that arrives from here on is paid
            // directly by Ad9CallBack.
            isRotate = false;
            engine::Debug::Log(fmt::format("{}", engine::Time::realtimeSinceStartup()));
            // A reward that arrived during the spin is paid now that the wheel stands on its prize.
            if (rewardPending_) {
                rewardPending_ = false;
                ClaimAndClose();
            }
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void LuckyWheelPanel::GetReward() {
    const int value = prizes_[static_cast<size_t>(whichReward)];
    engine::Debug::LogError("加钱" + std::to_string(value));
    UIController::Instance().AddMoney(value, kPrizeCoins);
}

void LuckyWheelPanel::btn_AgainClick() {
    // The count goes 2 after SetData's spin, then 3, then restarts at 1; it does not limit the
    // spins.
    if (rotateTimes > 2)
        rotateTimes = 0;
    Rotate();
}

void LuckyWheelPanel::btn_ADClick() {
    // When isceshi() is true the reward is granted directly, without requesting an advert.
    if (GameManager::Instance().isceshi())
        Ad9CallBack();
    else
        GameManager::Instance().ShowRewardAD(static_cast<int>(EventTypeEnum::AdLuckyWheel));
}

void LuckyWheelPanel::Ad9CallBack() {
    if (isRotate) {
        // A flag, not a counter: several reward events during one spin lead to one payout.
        rewardPending_ = true;
        return;
    }
    ClaimAndClose();
}

void LuckyWheelPanel::ClaimAndClose() {
    GetReward();
    UIManager::Instance().PopPanel(gameObject().name());
}

void LuckyWheelPanel::OnEnter() {
    UIBase::OnEnter();
    SetData();
}

// Releases the pause that SetData set; AutoPopEvent does the same for its own way of closing.
void LuckyWheelPanel::OnExit() {
    UIBase::OnExit();
    GameManager::Instance().isPause = false;
    GameManager::Instance().CantMoveScreen = false;
}

void LuckyWheelPanel::AutoPopEvent() {
    GameManager::Instance().isPause = false;
    GameManager::Instance().CantMoveScreen = false;
}

// ---- turntable ----------------------------------------------------------------------------------------------------

void TurntablePanel::Awake() {
    menu::BindClick(but_yes, this, &TurntablePanel::click_yes);
    menu::BindClick(getout, this, &TurntablePanel::click_getout);
    menu::BindClick(bg, this, &TurntablePanel::click_getout);
    menu::Listen(EventTypeEnum::ADTurnTable, this, &TurntablePanel::adcallbake, listening_);
}

void TurntablePanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::ADTurnTable, this, &TurntablePanel::adcallbake, listening_);
}

void TurntablePanel::OnEnable() { isfisttouch = true; }

// OnEnable also re-arms the button, but setting the flag here covers an overlay that was already
// active.
void TurntablePanel::show() {
    gameObject().SetActive(true);
    isfisttouch = true;
}

void TurntablePanel::click_yes() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    if (!isfisttouch)
        return;
    // Cleared before the request, so further presses in the same showing play the sound but ask
    // for no second advert.
    isfisttouch = false;
    GameManager::Instance().ShowRewardAD(static_cast<int>(EventTypeEnum::ADTurnTable));
}

void TurntablePanel::click_getout() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    gameObject().SetActive(false);
}

void TurntablePanel::adcallbake() {
    if (!turntable)
        return;
    // The wheel stores this callback until the spin ends, so it holds a Ref that can be tested in
    // case the panel is gone by then.
    engine::Ref<TurntablePanel> self(this);
    turntable->startturn([self] {
        if (self)
            self->turntableend();
    });
}

void TurntablePanel::turntableend() { click_getout(); }

void Turntable_table::Awake() {
    rect = dynamic_cast<engine::RectTransform *>(&transform());
    // A count below 1 is replaced before the division below, which would otherwise divide by zero.
    if (count < 1) {
        engine::Debug::LogError("Turntable_table: no segments; taking 7");
        count = wheel::kSegments;
    }
    angle = static_cast<float>(360 / count);
    env3 = transform().eulerAngles();
    curve_ = menu::CurveOf(curveTimes, curveValues);
}

// The budget is 30 to 59 units. Update uses up 9.9 per second on average, so a spin lasts roughly
// 3 to 6 seconds. Because the budget is never zero here, the progress division in Update is valid.
void Turntable_table::startturn(std::function<void()> end) {
    const int n = engine::Random::Range(30, 60);
    countnumber = index = static_cast<float>(n);
    start = true;
    vid = std::move(end);
}

int Turntable_table::gettag() const { return wheel::SegmentAt(transform().eulerAngles().z, count); }

// Without keys the factor is 1, so the wheel turns at full speed until the budget is spent.
float Turntable_table::Curve(float t) const { return curve_.keys().empty() ? 1.f : curve_.Evaluate(t); }

void Turntable_table::Update() {
    if (!start)
        return;
    const int r = engine::Random::Range(0, 100);
    // The random factor of 0 to 99 makes the budget fall unevenly, between 0 and 19.8 units per
    // second.
    index -= engine::Time::deltaTime() * static_cast<float>(r) * 0.2f;
    // The frame's turn comes first, so the wheel stops on the sector it pays.
    env3.z += Curve(1.f - index / countnumber) * 15.f;
    transform().SetRotation(engine::Quat::Euler(env3));
    if (index > 0)
        return;
    // Cleared before the payout and the callback, so this spin pays once and the callback may
    // start another.
    start = false;
    const int c = gettag();
    if (c < 0 || static_cast<size_t>(c) >= moneylist.size()) {
        engine::Debug::LogError(fmt::format("Turntable_table: segment {} has no prize", c));
    } else {
        const int prize = moneylist[static_cast<size_t>(c)];
        engine::Debug::Log("幸运转盘" + std::to_string(prize));
        UIController::Instance().AddMoney(prize, kPrizeCoins);
    }
    // Runs even when the segment had no prize, so the overlay still closes.
    if (vid)
        vid();
}

} // namespace game
