// The living part of the aquarium: fish that swim, chase pellets of their diet, pay coins when full and float belly
// up when the tank's clock kills them; the pellets, the fish's badge and its floating payout text.
#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/MyData.h"

namespace game {

class foodbasic;
class TrophyFishUI;
class TrophyShowMoney;

/// A random point of the tank box: 5 x R(-0.5, 0.5) x scale on each axis about its position; without height, the
/// top of the box.
engine::Vector3 TankPoint(const engine::Transform &box, bool withHeight = true);

/// One fish of the tank, on its carrier; the tank fills its members before the carrier's set-up runs.
class show_fish : public engine::Behaviour {
  public:
    enum class fish_state { swim_ = 0, runToFood = 1 };
    enum class hunger_state { hunger = 0, full = 1, die = 2 };
    /// Fullness per pellet; coins per unit of the row's attack on a payout; coin icons flying.
    static constexpr int kPelletFullness = 10;
    static constexpr int kPayoutFactor = 10;
    static constexpr int kPayoutCoins = 2;

    int id = 0;
    int fishid = 0;
    engine::Ref<engine::Transform> movebox;
    engine::Vector3 nextv3{};
    float speed = 1.f;
    engine::Ref<engine::GameObject> lookatobj;
    MyEnemyData data;
    engine::Ref<engine::Animator> anm;
    engine::Ref<engine::GameObject> UIObj;
    engine::Ref<TrophyShowMoney> ShowMoney;
    engine::Ref<TrophyFishUI> uiclas;
    engine::Ref<engine::RectTransform> UItransform;
    engine::Ref<engine::Camera> UIcam;
    engine::Vector2 UIsize{};
    engine::Ref<foodbasic> food;
    fish_state state = fish_state::swim_;
    hunger_state hunstate = hunger_state::hunger;

    const char *TypeName() const override { return "show_fish"; }
    template <class F> void Fields(F &) {}

    /// Binds the badge; called by the tank once it filled the members.
    void Bind();
    void onclick();
    void setdie(bool die);
    void sethun(hunger_state s);
    engine::Vector3 getposition() const;
    void findfood(foodbasic &pellet);
    void baketoswim() { state = fish_state::swim_; }
    /// The fish's record in the saved list, looked up by id each time (the list may grow or lose entries); null
    /// once it left the list.
    SaveFishData *fishdata() const;
    /// Fullness as the record holds it (0 without a record).
    int Hunger() const;

  protected:
    void Start() override;
    void Update() override;

  private:
    void Swim();
    void RunToFood();
    void KeepBadgeOnFish();
    void TurnToward(const engine::Vector3 &target, float share);
};

/// A pellet: falls, spins, looks once a second for a hungry fish of its diet and vanishes after 13 s.
class foodbasic : public engine::Behaviour {
  public:
    static constexpr float kLife = 13.f;
    static constexpr float kSearchEvery = 1.f;
    static constexpr float kSearchRadius = 10.f;
    static constexpr float kFallSpeed = 2.f;
    static constexpr float kSpin = 300.f;

    /// 0: plant pellet, 1: meat pellet.
    int type = 0;
    float addfishtime = 0;
    engine::Ref<show_fish> eatfish;
    std::shared_ptr<engine::Material> grass, meat;

    const char *TypeName() const override { return "foodbasic"; }
    template <class F> void Fields(F &f) {
        f("type", type);
        f("grass", grass);
        f("meat", meat);
    }

    /// Whether a fish of this diet eats this pellet: above 50 meat, below 50 plants, 50 neither.
    static bool Eats(int attackRatio, int type);
    /// Claims the first hungry fish of its diet in range that chases nothing.
    void Search();

  protected:
    void Start() override;
    void Update() override;
};

/// The badge over a fish: coin (full) or revive (dead), popping in over 0.5 s.
class TrophyFishUI : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> moneyImg, oxygenImg;
    int states = -1;
    float index = 0;

    const char *TypeName() const override { return "TrophyFishUI"; }
    template <class F> void Fields(F &f) {
        f("moneyImg", moneyImg);
        f("oxygenImg", oxygenImg);
    }

    /// 0: coin, 1: revive, 2: hidden.
    void settage(int state);

  protected:
    void Update() override;

  private:
    void Step();
};

/// The payout text rising from a tapped fish and fading over a second.
class TrophyShowMoney : public engine::Behaviour {
  public:
    engine::Ref<engine::RectTransform> rts;
    engine::Ref<engine::Text> tex;
    float index = 0;

    const char *TypeName() const override { return "TrophyShowMoney"; }
    template <class F> void Fields(F &) {}

    void Show(int amount);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

class showfishtex;

/// The new-fish reveal: the animal's model swimming in front of an animated overlay.
class showfish : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> fishposition;
    engine::Ref<engine::GameObject> fishobj;
    engine::Ref<engine::GameObject> shoufishtex;
    std::shared_ptr<engine::AnimatorController> anmmodel;
    MyEnemyData data;

    const char *TypeName() const override { return "showfish"; }
    template <class F> void Fields(F &f) {
        f("fishposition", fishposition);
        f("shoufishtex", shoufishtex);
        f("anmmodel", anmmodel);
    }

    /// Shows the reveal of an animal; the holder of an earlier reveal goes first.
    void changefish(int fishid);
    /// The overlay's animation ended: hides the reveal.
    void end();
    /// Hides the reveal and destroys its holder.
    void close();
};

/// On the reveal's animated overlay; its animation's last event ends the reveal.
class showfishtex : public engine::Behaviour {
  public:
    engine::Ref<showfish> showfish_;
    /// Game seconds the overlay shows before it ends the reveal.
    float duration = 2.5f;

    const char *TypeName() const override { return "showfishtex"; }
    template <class F> void Fields(F &f) {
        f("showfish_", showfish_);
        f("duration", duration);
    }

    void end();

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    float left_ = 0;
};

class TrophyPanel;

/// On the tank's view on the page: forwards its enable, disable and frame steps to the panel.
class TrophyPanel_texture : public engine::Behaviour {
  public:
    engine::Ref<TrophyPanel> trop;

    const char *TypeName() const override { return "TrophyPanel_texture"; }
    template <class F> void Fields(F &f) { f("trop", trop); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

} // namespace game
