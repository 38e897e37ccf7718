// Two coin wheels paid for by rewarded adverts: the lucky wheel pop-up, which spins by itself and pays the prize it
// lands on after an advert, and the turntable overlay of the main menu, which one advert spins and pays at once.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

namespace wheel {

constexpr int kSegments = 7;
/// The lucky wheel's sector width in degrees, and the margin kept from each edge of the landing sector.
constexpr double kSector = 51.42, kEdge = 3.0;
/// Full turns before the landing angle.
constexpr double kTurns = 1440.0;
/// Frames of the linear slow-down.
constexpr int kSpinFrames = 199;
/// The prize of segment k: a random integer from 1 + 300k to 300 + 300k for k < 6, 2500 to 3000 for segment 6.
int DrawPrize(int segment);
/// The landing angle drawn for a segment: at least kEdge inside its sector.
double DrawTarget(int segment);
/// The turntable's segment under the pointer for a wheel angle about z (sectors of 360 div count degrees).
int SegmentAt(float zDegrees, int count);

} // namespace wheel

/// Pop-up of kind LuckyWheelPanel.
class LuckyWheelPanel : public UIBase {
  public:
    /// Coin icons flying with the prize.
    static constexpr int kPrizeCoins = 15;

    engine::Ref<engine::GameObject> btn_Again, btn_AD;
    engine::Ref<engine::RectTransform> tr_Wheel;
    std::vector<engine::Ref<engine::Text>> list_WheelText;
    bool isRotate = false;
    int whichReward = 0;
    float TotalZEuler = 0;
    int rotateTimes = 0;
    int WeaponIndex = 0;

    const char *TypeName() const override { return "LuckyWheelPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_Again", btn_Again);
        f("btn_AD", btn_AD);
        f("tr_Wheel", tr_Wheel);
        f("list_WheelText", list_WheelText);
        f("WeaponIndex", WeaponIndex);
    }

    /// The seven prizes, as numbers (the labels show them).
    const std::array<int, wheel::kSegments> &Prizes() const { return prizes_; }

    /// Draws new prizes and spins.
    void SetData();
    /// Spins to a newly drawn segment (nothing while a spin runs).
    void Rotate();
    /// Pays the prize of the segment drawn.
    void GetReward();
    void btn_AgainClick();
    void btn_ADClick();
    /// The advert paid out: the prize now, or when the running spin ends.
    void Ad9CallBack();

    void OnEnter() override;
    void OnExit() override;
    void AutoPopEvent() override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine waitToRotate();
    void ClaimAndClose();
    std::array<int, wheel::kSegments> prizes_{};
    bool listening_ = false;
    bool rewardPending_ = false;
};

class Turntable_table;

/// The turntable overlay (UIController.turntable): one advert per showing spins the wheel.
class TurntablePanel : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> but_yes, getout, bg;
    engine::Ref<Turntable_table> turntable;
    bool isfisttouch = true;

    const char *TypeName() const override { return "TurntablePanel"; }
    template <class F> void Fields(F &f) {
        f("but_yes", but_yes);
        f("getout", getout);
        f("bg", bg);
        f("turntable", turntable);
    }

    void click_yes();
    void click_getout();
    void adcallbake();
    void turntableend();
    void show();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

/// The turntable's wheel: a random spin budget runs down, then the segment under the pointer is paid.
class Turntable_table : public engine::Behaviour {
  public:
    static constexpr int kPrizeCoins = 2;

    int count = wheel::kSegments;
    float angle = 0;
    engine::Ref<engine::RectTransform> rect;
    bool start = false;
    /// Speed over the spin's progress: key times and values.
    std::vector<float> curveTimes{0.f, 0.5f, 1.f}, curveValues{1.f, 0.6f, 0.f};
    float index = 0;
    float countnumber = 0;
    engine::Vector3 env3{};
    std::function<void()> vid;
    std::vector<int> moneylist;

    const char *TypeName() const override { return "Turntable_table"; }
    template <class F> void Fields(F &f) {
        f("count", count);
        f("curveTimes", curveTimes);
        f("curveValues", curveValues);
        f("moneylist", moneylist);
    }

    /// Starts a spin that runs `end` when it stops.
    void startturn(std::function<void()> end);
    /// The segment under the pointer.
    int gettag() const;
    float Curve(float t) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::AnimationCurve curve_;
};

} // namespace game
