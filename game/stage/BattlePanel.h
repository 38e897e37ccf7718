// The stage display: the score bar against the score basis with its three stars, the win and out-of-bullets rules,
// the bullet icons and counter, the score and bullet pop-ups, the kill plate, the night-vision button and Back.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// The panel pushed when Play is pressed; reached through its static instance once created.
class BattlePanel : public UIBase {
  public:
    /// Fractions of the bar at which the three stars are won.
    static constexpr float kGoalFirst = 0.4f;
    static constexpr float kGoalStep = 0.2f;
    /// Game seconds from the third star's landing to the success panel.
    static constexpr float kSuccessWait = 0.8f;
    /// Seconds of the bar's fill tween.
    static constexpr float kFillTime = 1.f;
    /// Score the developer key V adds.
    static constexpr int kDeveloperScore = 1000;
    /// Game seconds one use of night vision lasts.
    static constexpr float kNightVisionTime = 8.f;
    /// Game seconds a star's landing light stays.
    static constexpr float kStarLightTime = 1.f;

    /// The display, once created.
    static engine::Ref<BattlePanel> instance;

    engine::Ref<engine::Image> image_Score;
    std::vector<engine::Ref<engine::Transform>> list_Goal;
    std::vector<engine::Ref<engine::ParticleSystem>> list_StarParticle;
    engine::Ref<engine::GameObject> _starParent;
    /// Template of the light shown where a star lands (pooled).
    engine::Ref<engine::GameObject> _starLight;
    std::vector<engine::Ref<engine::Transform>> list_ExpImage;
    std::vector<engine::Ref<engine::Transform>> _starInitPos;
    engine::Ref<engine::GameObject> gameObject_ReadyTween, gameObject_FinishTween;
    engine::Ref<engine::Transform> ready, go;
    engine::Ref<engine::Transform> bulletContent;
    engine::Ref<engine::GameObject> item_Bullet;
    std::vector<engine::Ref<engine::GameObject>> list_Bullet;
    engine::Ref<engine::Text> Text_BulletNum;
    /// The "+N" pop-up of score additions: a text child, a canvas group and a rect.
    engine::Ref<engine::Image> image_AddScore;
    engine::Ref<engine::Text> pointTxt;
    /// The "+N" pop-up of bullet bonuses (with a canvas group) and its text.
    engine::Ref<engine::Image> image_AddBullet;
    engine::Ref<engine::Text> text_AddBullet;
    engine::Ref<engine::Image> btn_Back;
    engine::Ref<engine::GameObject> waring;
    /// The night-vision button, its draining fill and its two looks.
    engine::Ref<engine::Button> infraredbtn;
    engine::Ref<engine::Image> infraredTime;
    engine::Sprite infraredactivesprite, infraredinactivesprite;
    /// What the aim is on, written by the weapon: its reward with a coin icon (a bullet icon for a supply crate)
    /// before it, its name on a plate (the image of the name text's parent), and the cancel item the weapon hides on
    /// each release.
    engine::Ref<engine::Text> target_describe_txt;
    engine::Ref<engine::Image> target_describe_icon, target_describe_icon2;
    engine::Ref<engine::Text> Texr_Bullet;
    engine::Ref<engine::GameObject> quxiaoItem;

    bool donefillamount = false, startCheckBullet = false, hasbullet = true;
    bool flag_star_1 = false, flag_star_2 = false, flag_star_3 = false;
    bool last_flag_star_1 = false, last_flag_star_2 = false, last_flag_star_3 = false;
    std::vector<engine::Vector3> _list_exp_temp;

    const char *TypeName() const override { return "BattlePanel"; }

    /// The score ratio against the score basis; 0 (never a division) while the basis is 0.
    static float ScoreRatio(int score, int sumAttack);
    /// Follows the stage controller's score and bullets.
    void Display(const std::string &property);
    /// Makes the icon list hold `count` icons.
    void SetBulletNumber(int count);
    /// Tweens the bar toward the current score ratio.
    void SetGoalStar();
    /// A score addition (event AddScore).
    void AddScoreTween(int score);
    /// The voice line of a score addition.
    void PlayScoreSound(int score);
    /// The bullet counter (event Text_BulletNumByString).
    void Text_BulletNumByString(int nowBulletNum, int sumBulletNum);
    /// Adds bonus bullets.
    void AddBullet(int count);
    /// Whether Back catches touches.
    void SetBtnBack(bool bol);
    /// Stops the panel's routines and closes the failure panel.
    void StopOtherPop();
    /// Leaves the stage when the death tilt ends.
    void HitAttackExit();
    /// Back: abandons the stage.
    void btn_BackClick();
    /// The kill plate of a kill worth `value`.
    void ShowKill(int value);
    /// Marks the stage's trophy as still to win; the index is not used.
    void ShowTrophy(int index);

    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("image_Score", image_Score);
        f("list_Goal", list_Goal);
        f("list_StarParticle", list_StarParticle);
        f("_starParent", _starParent);
        f("_starLight", _starLight);
        f("list_ExpImage", list_ExpImage);
        f("_starInitPos", _starInitPos);
        f("gameObject_ReadyTween", gameObject_ReadyTween);
        f("gameObject_FinishTween", gameObject_FinishTween);
        f("ready", ready);
        f("go", go);
        f("bulletContent", bulletContent);
        f("item_Bullet", item_Bullet);
        f("Text_BulletNum", Text_BulletNum);
        f("image_AddScore", image_AddScore);
        f("pointTxt", pointTxt);
        f("image_AddBullet", image_AddBullet);
        f("text_AddBullet", text_AddBullet);
        f("btn_Back", btn_Back);
        f("waring", waring);
        f("infraredbtn", infraredbtn);
        f("infraredTime", infraredTime);
        f("infraredactivesprite", infraredactivesprite);
        f("infraredinactivesprite", infraredinactivesprite);
        f("target_describe_txt", target_describe_txt);
        f("target_describe_icon", target_describe_icon);
        f("target_describe_icon2", target_describe_icon2);
        f("Texr_Bullet", Texr_Bullet);
        f("quxiaoItem", quxiaoItem);
    }

    void Awake() override;
    void Start() override;
    void OnEnter() override;
    /// A result panel over the display hides its counters and buttons, and they come back when it closes.
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void InitGoal();
    void CheckStart();
    void StarFlight(int k);
    void StarLanded(int k, engine::Transform *star);
    void ResetInfrared();
    void SetInfraredSprite(const engine::Sprite &sprite);
    engine::Routine InfraredIE();
    float Fill() const;
    engine::Routine OutOfBullets();
    engine::Routine SuccessWait();
    engine::Routine KillPlate(int value);

    int propertyToken_ = 0;
    int failureToken_ = 0;
    engine::Coroutine waitPointTxtCR_;
    bool zeroBasisReported_ = false;
};

} // namespace game
