// The facts every target of the spawner carries: its table row, hit points and thresholds, strength, state, health
// bar and night-vision look, and the payment of its kill. Ground animals and fish (with the ride targets) share them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/stage/AnimalState.h"
#include "game/stage/IEnemyInfo.h"
#include "game/stage/INightVisionMode.h"
#include "game/stage/IShowBloodUI.h"
#include "game/stage/MyBloodUI.h"

namespace game {

struct MyEnemyData;

/// The shared part of a target: the facts the spawner sets, the hit points with their health bar, and the look
/// under night vision.
class TargetFacts : public IEnemyInfo, public IShowBloodUI, public INightVisionMode {
  public:
    // Fields set by the spawner.
    /// Strength (the table's attack value).
    int score_ = 0;
    /// Flee and attack thresholds, percentages of the maximum hit points.
    int fleeHp = 0;
    int atkHp = 0;
    int maxHp = 0;
    /// The animal table id.
    int id_ = 0;
    /// The band of distances from the player, the player's yaw and the sector half-width of the target's moves.
    float minLength = 0, maxLength = 0;
    float PlayerYRotation = 0;
    float angleRange = 0;
    /// Ends the stage when the target's attack lands.
    std::function<void()> attackEvent;

    // Fields set on the template.
    /// The health bar (optional on ride targets).
    engine::Ref<MyBloodUI> bloodUI;

    // Run-time state.
    AnimalState state_ = AnimalState::wander;

    int CurrentHp() const { return currentHp_; }
    /// Sets the hit points; the health bar follows.
    void CurrentHp(int v);

    // IEnemyInfo: the facts kept here; the names, value and kind come from each target's row.
    int id() const override { return id_; }
    int currentHP() const override { return currentHp_; }
    int maxHP() const override { return maxHp; }
    int fleeRatio() const override { return fleeHp; }
    int attackRatio() const override { return atkHp; }
    int score() const override { return score_; }
    AnimalState state() const override { return state_; }
    // IShowBloodUI.
    void OpenUI() override;
    void CloseUI() override;
    // INightVisionMode.
    std::shared_ptr<engine::Material> normalmat() override;
    std::shared_ptr<engine::Material> nightvisionmat() override;
    engine::GameObject *body() override;
    void TurnToNightVisionMode() override;
    void TurnToNormalMode() override;

  protected:
    /// The target's row of the animal table, or null.
    const MyEnemyData *Row() const;
    /// The English name in upper case, `between`, and the value: the info line of the aim.
    std::string InfoText(const std::string &between) const;
    /// Adds a kill's value to the stage score and reports it to the stage display.
    static void PayKill(int value);

    int currentHp_ = 0;
    /// The object of the body's renderer and its own material.
    engine::Ref<engine::GameObject> body_;
    std::shared_ptr<engine::Material> normalmat_;
    std::shared_ptr<engine::Material> nightvisionmat_;
};

} // namespace game
