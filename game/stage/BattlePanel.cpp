/*
 * Runs the stage's score bar, stars, bullet display and end-of-stage verdicts. Score additions
 * arrive as events, change GameManager's score and come back through its property notice to
 * Display, which starts the bar tween; Update then compares the drawn bar, not the score, with the
 * star thresholds and launches the flights. The third landing leads to the success panel, while an
 * empty magazine starts a timed routine that ends in the failure panel unless the third star is
 * already won. OnEnter resets the per-stage flags these paths share and OnExit stops the routines,
 * so one panel object can serve several stages.
 */
#include "game/stage/BattlePanel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/CameraNightVisionManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {
// The two waits run back to back, so the verdict falls 1.5 seconds after the last bullet, and
// kFailPush puts the panel half a second after that.
constexpr float kOutOfBulletsWait1 = 0.5f;
constexpr float kOutOfBulletsWait2 = 1.f;
constexpr float kFailPush = 0.5f;
constexpr float kPlateIn = 0.3f;
// Counted from the start of the slide in, so the plate rests in the middle for about 1.7 of these
// 2 seconds.
constexpr float kPlateShown = 2.f;
constexpr float kPlateOut = 0.3f;
// Longer than kPlateOut, so that the slide out has ended before the plate is switched off.
constexpr float kPlateGone = 0.4f;
constexpr float kPlateStartX = 700.f;
constexpr float kPlateY = -300.f;
// The kill plate's text and coin sit apart by the width the text takes.
constexpr float kPlateCharWidth = 33.333332f;
constexpr float kPlateMargin = 98.f;
constexpr float kPlateSpread = 0.8f;
constexpr int kLastVoice = 10;
// The score pop-up: in from the right, held, out to the left, then parked off the right edge again.
constexpr float kScorePopupY = 469.f;
// Added to half the screen width: at 1080 pixels wide the pop-up parks at x = 540 + 150 = 690.
constexpr float kScorePopupOffscreen = 150.f;
constexpr float kScorePopupMove = 0.2f;
constexpr float kScorePopupHold = 0.6f;
constexpr float kScorePopupFade = 0.2f;
constexpr float kBulletPopupFade = 0.3f;
constexpr float kPopupFadeHold = 0.8f;
constexpr float kStarGrow = 0.2f;
constexpr float kStarFly = 0.5f;
constexpr float kStarFlyScale = 0.1f;

// Fades a pop-up's canvas group in, and out again after a pause.
void FadeInOut(engine::CanvasGroup &group, float fade) {
    engine::Ref<engine::CanvasGroup> ref(group);
    // With a fade of 0.2 the group is full at 0.2 s, starts to go at 1.0 s and is gone at 1.2 s.
    // It may be destroyed in between, hence the test of the Ref.
    engine::DOFade(group, 1.f, fade)->OnComplete([ref, fade] {
        if (ref)
            engine::DOFade(*ref, 0.f, fade)->SetDelay(kPopupFadeHold);
    });
}

// Gives null for an object whose transform is not a RectTransform; callers test for that before
// placing anything.
engine::RectTransform *RectOf(engine::Component &c) { return dynamic_cast<engine::RectTransform *>(&c.transform()); }
} // namespace

engine::Ref<BattlePanel> BattlePanel::instance;

// Both values become floats before the division, since 300 / 1200 in integers would give 0 rather
// than 0.25. The result is not capped: a score above the basis gives more than 1.
float BattlePanel::ScoreRatio(int score, int sumAttack) {
    if (sumAttack <= 0)
        return 0.f;
    return static_cast<float>(score) / static_cast<float>(sumAttack);
}

// The callbacks hold a Ref to the panel and do nothing once it is gone. The token is kept because
// OnDestroy needs it to unsubscribe.
void BattlePanel::Awake() {
    UIBase::Awake();
    engine::Ref<BattlePanel> self(this);
    propertyToken_ = GameManager::Instance().PropertyChanged.Add([self](const std::string &p) {
        if (self)
            self->Display(p);
    });
    instance = this;
    if (_starParent)
        for (engine::Transform *star : _starParent->transform().children())
            star->gameObject().SetActive(false);
    if (infraredbtn) {
        infraredbtn->onClick.AddListener([self] {
            if (self)
                self->StartCoroutine(self->InfraredIE());
        });
    }
}

// Undoes the subscriptions of both Awake and Start; a listener added there needs its removal here.
void BattlePanel::OnDestroy() {
    if (GameManager::HasInstance()) {
        GameManager::Instance().PropertyChanged.Remove(propertyToken_);
        GameManager::Instance().GameFailure.Remove(failureToken_);
    }
    EventCenter::RemoveListener(EventTypeEnum::AddScore, MakeCallBack(this, &BattlePanel::AddScoreTween));
    EventCenter::RemoveListener(EventTypeEnum::Text_BulletNumByString,
                                MakeCallBack(this, &BattlePanel::Text_BulletNumByString));
    // A newer panel may have taken over the static instance in its own Awake, and then keeps it.
    if (instance.Get() == this)
        instance.Reset();
}

void BattlePanel::Start() {
    if (pointTxt && pointTxt->transform().parent())
        pointTxt->transform().parent()->gameObject().SetActive(false);
    EventCenter::AddListener(EventTypeEnum::AddScore, MakeCallBack(this, &BattlePanel::AddScoreTween));
    EventCenter::AddListener(EventTypeEnum::Text_BulletNumByString,
                             MakeCallBack(this, &BattlePanel::Text_BulletNumByString));
    if (btn_Back) {
        engine::Ref<BattlePanel> self(this);
        UIEventListener::GET(btn_Back->gameObject()).OnClick.Add([self](engine::GameObject &) {
            if (self)
                self->btn_BackClick();
        });
    }
    engine::Ref<BattlePanel> self(this);
    failureToken_ = GameManager::Instance().GameFailure.Add([self] {
        if (self)
            self->HitAttackExit();
    });
    // Stores the flights' starting points by index. An empty slot still gets an entry, so that
    // star k keeps finding its own point at k - 1.
    _list_exp_temp.clear();
    for (auto &t : list_ExpImage)
        _list_exp_temp.push_back(t ? t->position() : engine::Vector3(0.f));
}

// Puts back what the last stage may have left: bar, goals, Back, star flags, bullet checks and
// night vision. A new per-stage flag has to be reset here too, because the panel can be entered
// again.
void BattlePanel::OnEnter() {
    OnResume();
    UIBase::OnEnter();
    InitGoal();
    if (gameObject_ReadyTween)
        gameObject_ReadyTween->SetActive(true);
    // The last stage's "FINISH" stays with that stage.
    if (gameObject_FinishTween)
        gameObject_FinishTween->SetActive(false);
    SetBtnBack(true);
    if (ready && go) {
        ready->SetLocalScale(engine::Vector3(0.f));
        go->SetLocalScale(engine::Vector3(0.f));
        engine::Ref<engine::Transform> r(*ready), g(*go);
        // The first label grows for one second and vanishes, and only then does the second do the
        // same, two seconds in all.
        engine::DOScale(*ready, 1.f, 1.f)->OnComplete([r, g] {
            if (r)
                r->SetLocalScale(engine::Vector3(0.f));
            if (!g)
                return;
            engine::DOScale(*g, 1.f, 1.f)->OnComplete([g] {
                if (g)
                    g->SetLocalScale(engine::Vector3(0.f));
            });
        });
    }
    GameManager &gm = GameManager::Instance();
    bool trophy = false;
    // An exception in the lookup leaves trophy false, so entering the stage goes on without one.
    try {
        int t = MyData::GetSceneDataByID(gm.NowLevel()).TrophyLevel;
        const auto &got = SaveData2::Instance().List_TrophyGet();
        auto it = got.find(t);
        // True for a level with a non-zero trophy id that the save does not mark as won; an id
        // missing from the map counts as not won.
        trophy = t != 0 && !(it != got.end() && it->second);
    } catch (const std::exception &) {
    }
    gm.SetGetTrophy(trophy);
    gm.nowStar = 0;
    donefillamount = flag_star_1 = flag_star_2 = flag_star_3 = false;
    last_flag_star_1 = last_flag_star_2 = last_flag_star_3 = false;
    gm.hasattacking = false;
    gm.canShowDanger = true;
    gm.CantMoveScreen = false;
    if (waring)
        waring->SetActive(false);
    // Together these two re-arm the out-of-bullets rule: Update first waits to see bullets, then
    // reacts once when they run out.
    startCheckBullet = false;
    hasbullet = true;
    ResetInfrared();
}

void BattlePanel::OnPause() {
    // Seen through the result panel's shade, Back, the night-vision button and the counter looked still in play.
    if (auto *body = Body())
        body->gameObject().SetActive(false);
}

void BattlePanel::OnResume() {
    if (auto *body = Body())
        body->gameObject().SetActive(true);
}

// Called from OnEnter, this makes the button usable again after InfraredIE has spent it.
void BattlePanel::ResetInfrared() {
    if (infraredbtn)
        infraredbtn->SetInteractable(true);
    SetInfraredSprite(infraredactivesprite);
    if (infraredTime)
        infraredTime->SetFillAmount(1.f);
}

void BattlePanel::SetInfraredSprite(const engine::Sprite &sprite) {
    if (!infraredbtn)
        return;
    if (auto *image = infraredbtn->GetComponent<engine::Image>())
        image->sprite = sprite;
}

// One use of night vision. The button stays disabled when the time is up, so a player gets one use
// for each OnEnter.
engine::Routine BattlePanel::InfraredIE() {
    if (infraredbtn)
        if (auto *sound = infraredbtn->GetComponent<engine::AudioSource>())
            sound->Play();
    CameraNightVisionManager *vision = CameraNightVisionManager::Instance();
    if (vision)
        vision->TurnToNightMode();
    if (infraredbtn)
        infraredbtn->SetInteractable(false);
    float t = kNightVisionTime;
    co_await engine::WaitForEndOfFrame();
    for (;;) {
        // Clamped at 0 so that the last fill drawn is exactly empty. With 6 of the 8 seconds left
        // the fill is 0.75.
        t = std::max(t - engine::Time::deltaTime(), 0.f);
        if (infraredTime)
            infraredTime->SetFillAmount(t / kNightVisionTime);
        if (t <= 0.f)
            break;
        co_await engine::WaitForEndOfFrame();
    }
    // The switch may have gone with a scene since the press; look it up again.
    if (CameraNightVisionManager *now = CameraNightVisionManager::Instance())
        now->TurnToNarmal();
    SetInfraredSprite(infraredinactivesprite);
}

void BattlePanel::OnExit() {
    if (auto *body = Body())
        body->SetLocalScale(engine::Vector3(0.f));
    transform().SetLocalScale(engine::Vector3(0.f));
    if (pointTxt && pointTxt->transform().parent())
        pointTxt->transform().parent()->gameObject().SetActive(false);
    // A routine still waiting, such as OutOfBullets, could otherwise push its panel after this one
    // has left.
    StopAllCoroutines();
    engine::DOKill(transform());
    if (pointTxt && pointTxt->transform().parent())
        engine::DOKill(*pointTxt->transform().parent());
    startCheckBullet = false;
}

void BattlePanel::InitGoal() {
    if (image_Score)
        image_Score->SetFillAmount(0.f);
    const int sum = WaveManager::_instance ? WaveManager::_instance->sumAttack : 0;
    // At most three goals are set up, however long the list is. Each shows its score label and
    // hides its star until StarLanded swaps the two.
    for (size_t i = 0; i < list_Goal.size() && i < 3; ++i) {
        if (!list_Goal[i])
            continue;
        engine::Transform &goal = *list_Goal[i];
        if (auto *star = goal.Find("Star"))
            star->gameObject().SetActive(false);
        if (auto *image = goal.Find("Image")) {
            image->gameObject().SetActive(true);
            if (auto *text = image->Find("Text"))
                if (auto *t = text->GetComponent<engine::Text>()) {
                    // The label is rounded, not cut: a basis of 333 gives 199.8 for the second
                    // goal and shows 200. A basis of 1000 shows 400, 600 and 800.
                    float v = (kGoalFirst + kGoalStep * static_cast<float>(i)) * static_cast<float>(sum);
                    t->SetText(std::to_string(static_cast<int>(std::nearbyint(v))));
                }
        }
    }
}

// Receives the name of the changed property and reads the new value from GameManager; names other
// than these two are ignored.
void BattlePanel::Display(const std::string &property) {
    if (property == "BulletNumber") {
        GameManager &gm = GameManager::Instance();
        SetBulletNumber(gm.BulletNumber());
        // The counter follows the magazine from the stage's first bullets on; the weapon's own broadcast at its
        // creation comes before its row is known and used to leave "0/0" (or the last stage's count) until a shot.
        if (gm.nowWeapon)
            Text_BulletNumByString(gm.BulletNumber(), gm.nowWeapon->mData.bulletCount);
    }
    if (property == "NowScore")
        SetGoalStar();
}

void BattlePanel::SetBulletNumber(int count) {
    // The template and parent are part of the condition because without them the list could not
    // grow and the loop would not end.
    while (static_cast<int>(list_Bullet.size()) < count && item_Bullet && bulletContent) {
        engine::GameObject &icon = engine::Instantiate(*item_Bullet, bulletContent.Get());
        icon.SetActive(true);
        list_Bullet.emplace_back(icon);
    }
    // Going from 5 to 3 destroys the two oldest icons. A negative count removes none.
    while (static_cast<int>(list_Bullet.size()) > count && count >= 0) {
        if (list_Bullet.front())
            engine::Object::Destroy(list_Bullet.front().Get());
        list_Bullet.erase(list_Bullet.begin());
    }
}

// Without a bar image this reads 0, so no star threshold is passed and the bar never counts as
// full.
float BattlePanel::Fill() const { return image_Score ? image_Score->fillAmount() : 0.f; }

void BattlePanel::SetGoalStar() {
    if (!image_Score)
        return;
    const int sum = WaveManager::_instance ? WaveManager::_instance->sumAttack : 0;
    // Reported once per panel, as this method runs on every score change.
    if (sum <= 0 && !zeroBasisReported_) {
        zeroBasisReported_ = true;
        engine::Debug::LogError("BattlePanel: the stage's score basis sumAttack is 0; the bar stays empty");
    }
    const float target = ScoreRatio(GameManager::Instance().NowScore(), sum);
    engine::Ref<engine::Image> bar(*image_Score);
    engine::Ref<BattlePanel> self(this);
    // The tween starts from the fill shown now, so a score that arrives while the bar is moving
    // carries on from there.
    auto t = engine::DOValue([bar] { return bar ? bar->fillAmount() : 0.f; },
                             [bar](const float &v) {
                                 if (bar)
                                     bar->SetFillAmount(v);
                             },
                             target, kFillTime);
    // Between the full bar and the third star's mark, Back is made dead so that the player cannot
    // leave a stage that is being won.
    t->OnUpdate([self] {
        if (!self || self->Fill() < 1.f || self->list_Goal.size() < 3 || !self->list_Goal[2])
            return;
        auto *star = self->list_Goal[2]->Find("Star");
        if (star && !star->gameObject().activeSelf())
            self->SetBtnBack(false);
    });
}

// Writing NowScore is what moves the bar, by way of Display. The pop-up is extra, so a missing
// image ends the method only after the score has been counted.
void BattlePanel::AddScoreTween(int score) {
    if (score <= 0)
        return;
    PlayScoreSound(score);
    GameManager &gm = GameManager::Instance();
    gm.NowScore(gm.NowScore() + score);
    if (!image_AddScore)
        return;
    engine::GameObject &popup = image_AddScore->gameObject();
    if (auto *text = popup.GetComponentInChildren<engine::Text>(true))
        text->SetText("+" + std::to_string(score));
    if (auto *group = popup.GetComponent<engine::CanvasGroup>())
        FadeInOut(*group, kScorePopupFade);
    engine::RectTransform *rect = RectOf(*image_AddScore);
    if (!rect)
        return;
    const float x = static_cast<float>(engine::Screen::width() / 2) + kScorePopupOffscreen;
    engine::Ref<engine::RectTransform> ref(*rect);
    // Slides in for 0.2 s, holds for 0.6, slides out for 0.2, then jumps back to the right so that
    // the next addition enters from the same side. The fade out begins at about 1.0 s, when the
    // slide is over.
    engine::DOAnchorPos3D(*rect, engine::Vector3(0.f, kScorePopupY, 0.f), kScorePopupMove)->OnComplete([ref, x] {
        if (!ref)
            return;
        engine::DOAnchorPos3D(*ref, engine::Vector3(-x, kScorePopupY, 0.f), kScorePopupMove)
            ->SetDelay(kScorePopupHold)
            .OnComplete([ref, x] {
                if (ref)
                    ref->SetAnchoredPosition3D(engine::Vector3(x, kScorePopupY, 0.f));
            });
    });
}

void BattlePanel::PlayScoreSound(int score) {
    if (score <= 0)
        return;
    AudioType type;
    if (score <= kLastVoice) {
        // Relies on ten consecutive enum values from VO_1 on: a score of 7 plays VO_1 + 6.
        type = static_cast<AudioType>(static_cast<int>(AudioType::VO_1) + score - 1);
    } else {
        int band = std::min((score - 1) / 10, 5); // 11-20 -> 1 ... 51 and above -> 5
        // Needs five consecutive values from VO_g1 on: a score of 25 falls in band 2 and plays
        // VO_g1 + 1.
        type = static_cast<AudioType>(static_cast<int>(AudioType::VO_g1) + band - 1);
    }
    AudioManager::Instance().PlaySound(type);
}

void BattlePanel::Text_BulletNumByString(int nowBulletNum, int sumBulletNum) {
    if (Text_BulletNum)
        Text_BulletNum->SetText(fmt::format("{}/{}", nowBulletNum, sumBulletNum));
}

// The bonus goes into GameManager's count, and the icons and counter follow through Display
// instead of being changed here.
void BattlePanel::AddBullet(int count) {
    GameManager &gm = GameManager::Instance();
    gm.BulletNumber(gm.BulletNumber() + count);
    if (text_AddBullet)
        text_AddBullet->SetText("+" + std::to_string(count));
    if (image_AddBullet)
        if (auto *group = image_AddBullet->GetComponent<engine::CanvasGroup>())
            FadeInOut(*group, kBulletPopupFade);
    AudioManager::Instance().PlaySound(AudioType::GetBullet);
}

void BattlePanel::ShowTrophy(int /*index*/) { GameManager::Instance().SetGetTrophy(true); }

void BattlePanel::SetBtnBack(bool bol) {
    if (btn_Back)
        btn_Back->raycastTarget = bol;
}

// This also ends an OutOfBullets routine still in its waits, so it cannot push the failure panel
// after this call.
void BattlePanel::StopOtherPop() {
    StopAllCoroutines();
    UIManager::Instance().PopPanel("FailPanel(Clone)");
}

void BattlePanel::HitAttackExit() { GameManager::Instance().FailBackToMain(); }

// Unlike HitAttackExit, which just calls FailBackToMain, this also cleans up the ride, voice and
// stage channels and pops the panel itself.
void BattlePanel::btn_BackClick() {
    GameManager &gm = GameManager::Instance();
    gm.Session().RideCleanUp();
    gm.Session().VoiceCleanUp();
    gm.Session().StopStageChannels();
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    UIManager::Instance().PopPanel(gameObject().name());
    gm.FailBackToMain();
}

void BattlePanel::Update() {
    GameManager &gm = GameManager::Instance();
    // Until the stage has first had bullets, a count of 0 means not loaded yet rather than spent,
    // and nothing below runs.
    if (gm.BulletNumber() > 0) {
        startCheckBullet = true;
    } else if (!startCheckBullet) {
        return;
    }
    const int sum = WaveManager::_instance ? WaveManager::_instance->sumAttack : 0;
    bool skipStars = false;
    if (gm.gameState == GameState::Battle) {
        if (gm.BulletNumber() > 0) {
            hasbullet = true;
            if (Fill() >= 1.f) {
                SetBtnBack(false);
                // The first frame with a full bar still reaches CheckStart, so a bar that jumps to
                // full wins its remaining stars; later frames skip that part.
                if (donefillamount)
                    skipStars = true;
                donefillamount = true;
            }
        } else if (hasbullet) {
            // hasbullet turns false along with the start, so one emptying starts one routine
            // although the count stays at 0 for many frames.
            StartCoroutine(OutOfBullets());
            hasbullet = false;
        }
        // Tests the score, not the bar, so the lock is set while the bar is still filling.
        if (!skipStars && ScoreRatio(gm.NowScore(), sum) >= 1.f)
            gm.CantMoveScreen = true;
    }
    if (skipStars)
        return;
    if constexpr (engine::build::kDevelopmentBuild) {
        if (engine::Input::GetKeyDown(engine::KeyCode::V)) {
            AudioManager::Instance().PlaySound(AudioType::按钮点击);
            EventCenter::Broadcast(EventTypeEnum::AddScore, kDeveloperScore);
        }
    }
    // Checked each frame because the wave manager may appear after the panel or be replaced. A
    // handler already set is left alone.
    if (WaveManager::_instance && !WaveManager::_instance->OnDeathEvent) {
        engine::Ref<BattlePanel> self(this);
        WaveManager::_instance->OnDeathEvent = [self](int v) {
            if (self)
                self->ShowKill(v);
        };
    }
    CheckStart();
    if (flag_star_1 && !last_flag_star_1)
        StarFlight(1);
    if (flag_star_2 && !last_flag_star_2)
        StarFlight(2);
    if (flag_star_3 && !last_flag_star_3)
        StarFlight(3);
}

// Copies the old flags before raising new ones, so a flag differs from its last_ copy after one
// call only. Update uses that difference to start each flight once.
void BattlePanel::CheckStart() {
    last_flag_star_1 = flag_star_1;
    last_flag_star_2 = flag_star_2;
    last_flag_star_3 = flag_star_3;
    // The comparisons are strict: with a basis of 1000 the stars come as the drawn bar passes 400,
    // 600 and 800 points.
    if (Fill() > kGoalFirst)
        flag_star_1 = true;
    if (Fill() > kGoalFirst + kGoalStep)
        flag_star_2 = true;
    if (Fill() > kGoalFirst + 2 * kGoalStep)
        flag_star_3 = true;
}

void BattlePanel::StarFlight(int k) {
    // Counted at take-off, not at landing, so OutOfBullets already sees the third star while it is
    // in the air.
    GameManager::Instance().nowStar = k;
    engine::Transform *star = nullptr;
    if (_starParent && _starParent->transform().childCount() >= k)
        star = &_starParent->transform().GetChild(k - 1);
    // With no star to fly, the landing is done at once, because the goal's mark and the win both
    // hang on StarLanded.
    if (!star) {
        StarLanded(k, nullptr);
        return;
    }
    star->gameObject().SetActive(true);
    if (static_cast<int>(_list_exp_temp.size()) >= k)
        star->SetPosition(_list_exp_temp[k - 1]);
    star->SetLocalScale(engine::Vector3(0.f));
    // A missing target makes the star land where it stands, so the flight still completes.
    const engine::Vector3 to = static_cast<int>(_starInitPos.size()) >= k && _starInitPos[k - 1]
                                   ? _starInitPos[k - 1]->position()
                                   : star->position();
    engine::Ref<engine::Transform> ref(*star);
    engine::Ref<BattlePanel> self(this);
    // Grows for 0.2 s, then flies and shrinks to a tenth for 0.5 s, landing after 0.7 s. A star
    // destroyed while growing still counts as landed, with a null pointer.
    engine::DOScale(*star, 1.f, kStarGrow)->OnComplete([ref, self, to, k] {
        if (!ref) {
            if (self)
                self->StarLanded(k, nullptr);
            return;
        }
        engine::DOScale(*ref, kStarFlyScale, kStarFly);
        engine::DOMove(*ref, to, kStarFly)->SetEase(engine::Ease::InSine).OnComplete([ref, self, k] {
            if (self)
                self->StarLanded(k, ref.Get());
        });
    });
}

// star may be null: the landing light is skipped then, but the goal's mark, particles, sound and
// win still follow.
void BattlePanel::StarLanded(int k, engine::Transform *star) {
    if (star) {
        star->gameObject().SetActive(false);
        if (_starLight) {
            engine::GameObject *light = GameObjectPool::Instance().CreateObject2(*_starLight, transform(), *star);
            if (light) {
                light->SetActive(true);
                // The light belongs to the pool and goes back to it after the delay, so it is not
                // destroyed here.
                GameObjectPool::Instance().CloseGameObjectDelay(light, kStarLightTime);
            }
        }
    }
    if (static_cast<int>(list_Goal.size()) >= k && list_Goal[k - 1]) {
        if (auto *goalStar = list_Goal[k - 1]->Find("Star"))
            goalStar->gameObject().SetActive(true);
        if (auto *image = list_Goal[k - 1]->Find("Image"))
            image->gameObject().SetActive(false);
    }
    if (static_cast<int>(list_StarParticle.size()) >= k && list_StarParticle[k - 1])
        list_StarParticle[k - 1]->Play();
    AudioManager::Instance().PlaySound(AudioType::星星达成);
    if (k == 3) {
        if (gameObject_FinishTween)
            gameObject_FinishTween->SetActive(true);
        AudioManager::Instance().PlaySound(AudioType::FINISH);
        StartCoroutine(SuccessWait());
    }
}

engine::Routine BattlePanel::SuccessWait() {
    co_await engine::WaitForSeconds(kSuccessWait);
    // Leaving the Battle state also switches off the bullet and screen-lock rules in Update.
    GameManager::Instance().gameState = GameState::Success;
    UIManager::Instance().PushPanel(UIPanelType::SuccessPanel);
}

engine::Routine BattlePanel::OutOfBullets() {
    GameManager &gm = GameManager::Instance();
    const int count = gm.nowWeapon ? gm.nowWeapon->mData.bulletCount : 0;
    EventCenter::Broadcast(EventTypeEnum::Text_BulletNumByString, count, count);
    co_await engine::WaitForSeconds(kOutOfBulletsWait1);
    co_await engine::WaitForSeconds(kOutOfBulletsWait2);
    // A third star that takes off during the 1.5 seconds, say from the last shot's score, cancels
    // the failure.
    if (gm.nowStar > 2)
        co_return;
    gm.gameState = GameState::Fail;
    co_await engine::WaitForSeconds(0.f);
    co_await engine::WaitForSeconds(kFailPush);
    // The state may have turned to Die during the wait; the failure panel is then held back, as
    // death leaves the stage through HitAttackExit.
    if (gm.gameState != GameState::Die)
        UIManager::Instance().PushPanel(UIPanelType::FailPanel);
}

// A kill during an earlier plate starts it afresh. Left running, the old routine would hide the
// new plate too early.
void BattlePanel::ShowKill(int value) {
    if (waitPointTxtCR_)
        StopCoroutine(waitPointTxtCR_);
    waitPointTxtCR_ = StartCoroutine(KillPlate(value));
}

engine::Routine BattlePanel::KillPlate(int value) {
    if (!pointTxt || !pointTxt->transform().parent())
        co_return;
    engine::Transform &plate = *pointTxt->transform().parent();
    // Drops slides left over from an interrupted plate, which would pull against the new position.
    engine::DOKill(plate);
    plate.gameObject().SetActive(true);
    const std::string text = "+" + std::to_string(value);
    pointTxt->SetText(text);
    // "+100" has 4 characters, so a = (4 * 33.33 + 98) / 2 = 115.7; the text then sits at 0.8 * a
    // = 92.5 and the plate's second child at -92.5.
    const float a = (static_cast<float>(text.size()) * kPlateCharWidth + kPlateMargin) * 0.5f;
    if (auto *rect = RectOf(*pointTxt))
        rect->SetAnchoredPosition(engine::Vector2(kPlateSpread * a, 0.f));
    if (plate.childCount() > 1)
        if (auto *second = dynamic_cast<engine::RectTransform *>(&plate.GetChild(1)))
            second->SetAnchoredPosition(engine::Vector2(-kPlateSpread * a, 0.f));
    if (auto *rect = dynamic_cast<engine::RectTransform *>(&plate)) {
        rect->SetAnchoredPosition(engine::Vector2(kPlateStartX, kPlateY));
    } else {
        plate.SetLocalPosition(engine::Vector3(kPlateStartX, kPlateY, 0.f));
    }
    engine::DOLocalMoveX(plate, 0.f, kPlateIn)->SetEase(engine::Ease::InExpo).OnComplete([] {
        AudioManager::Instance().PlaySound(AudioType::获得钱);
    });
    co_await engine::WaitForSeconds(kPlateShown);
    engine::DOLocalMoveX(plate, -kPlateStartX, kPlateOut)->SetEase(engine::Ease::OutExpo);
    co_await engine::WaitForSeconds(kPlateGone);
    // Update sets this lock again on its next run if its own score condition still holds there.
    GameManager::Instance().CantMoveScreen = false;
    plate.gameObject().SetActive(false);
}

} // namespace game
