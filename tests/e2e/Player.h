// A person at the screen: taps and drags through the engine's input, and aims and fires with the finger.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"
#include "game/stage/GameState.h"
#include "tests/e2e/GameRun.h"

namespace game {
class BirdBase;
class GroundAniBase;
} // namespace game

namespace e2e {

/// How a stage played with the finger ended.
struct StageEnd {
    /// The game state at the end: `Success` on the success panel, `Fail` on a failure panel left open.
    game::GameState state = game::GameState::Battle;
    /// Shots fired and free continues taken.
    int shots = 0;
    int continues = 0;
    /// Score, score basis and bullets at the end, for failure messages.
    std::string story;
};

/// Plays a launched game only through its inputs: every tap, drag, look and shot is a finger on the screen.
class Player {
  public:
    /// Where the finger rests when it aims: the middle of the screen, clear of the stage display's widgets.
    static constexpr float kAimX = 640.f, kAimY = 360.f;
    /// Largest turn of the view the finger asks for, in degrees per second of game time.
    static constexpr float kMaxTurnRate = 90.f;
    /// The sight counts as steady on a target once the view moves less than this per frame (degrees).
    static constexpr float kSteadyTurn = 0.05f;

    explicit Player(GameRun &run) : run_(run) {}

    /// Centre of an interface element on the screen, in pixels from the bottom left.
    static engine::Vector2 ScreenCentre(const engine::GameObject &element);
    /// Taps an interface element where it shows; fails without tapping when it is hidden or covered.
    ::testing::AssertionResult Tap(const engine::GameObject &element);
    /// Taps a screen point: down in one frame, up in the next.
    void TapAt(engine::Vector2 at);
    /// Puts a finger down at a screen point, keeps it there for `seconds` of real time and lifts it.
    void HoldAt(engine::Vector2 at, double seconds);
    /// Puts a finger down, moves it in `steps` frames to `to` and lifts it.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps);
    /// Swipes the stage chooser's level list by whole cells (positive: towards higher levels) and waits until it has
    /// settled and the chosen stage's scene has loaded.
    ::testing::AssertionResult SwipeLevels(int cells);

    /// Living ground animals the view can turn onto, nearest to the current sight first.
    static std::vector<game::GroundAniBase *> AnimalsInReach();
    /// Holds a finger down, steers the view onto the animal by moving it, and lifts it once the weapon is aimed and
    /// the sight rests on the animal. True when a shot was fired at it within `seconds` of real time.
    bool ShootAnimal(game::GroundAniBase &animal, double seconds = 6.0);
    /// The same with the sight on the animal's head.
    bool ShootAnimalInTheHead(game::GroundAniBase &animal, double seconds = 6.0);
    /// Jumping fish out of the water that the view can turn onto, nearest to the current sight first.
    static std::vector<game::BirdBase *> FishInReach();
    /// Holds a finger down, waits for a fish to leap within reach, steers onto it (onto the next one when it dives)
    /// and fires once the sight rests on it. True when a shot was fired at a fish within `seconds` of real time.
    bool ShootLeapingFish(double seconds = 10.0);
    /// The same for the ride targets whose collider has one of these tags ("Duck", "yuantong", ...).
    bool ShootRideTarget(const std::vector<std::string> &tags, double seconds = 10.0);
    /// The same for a supply crate under its parachute (not a pumpkin); true when it was fired at.
    bool ShootCrate(double seconds = 15.0);
    /// Aims high above everything and fires; true when a bullet was spent.
    bool ShootIntoTheSky();
    /// Shoots the animals in reach until `done` holds or `shots` shots were fired; returns the shots fired.
    int Hunt(const std::function<bool()> &done, int shots);
    /// Plays the stage in battle until its success panel shows: hunts until the third star or an empty magazine, and
    /// on the failure panel taps the free continue up to `continues` times.
    StageEnd PlayStage(int continues = 2, int maxShots = 40);

  private:
    template <class T> static std::vector<T *> InReach(const std::function<bool(const T &)> &wanted);
    /// One hold of the finger: steers onto the target `pick` gives (again whenever it is no longer `alive`) and
    /// lifts once the aim is complete and the sight rests on it.
    template <class T>
    bool Shoot(const std::function<T *()> &pick, const std::function<bool(const T &)> &alive, double seconds);
    /// Shoot on the wanted ride target nearest to the sight (the next nearest whenever it is no longer wanted).
    bool ShootNearest(const std::function<bool(const game::BirdBase &)> &wanted, double seconds);
    /// Turns the view towards a world point for one frame with the held finger; returns the angle left (degrees).
    float SteerToward(const engine::Vector3 &point);
    /// Lifts the finger and lets one frame run.
    void Lift();

    GameRun &run_;
    /// While set, where on the animal the sight goes instead of its body.
    std::function<std::optional<engine::Vector3>()> headAim_;
    engine::Vector2 finger_{kAimX, kAimY};
};

} // namespace e2e
