/*
 * Flies a group of stars, the children of this object, onto the places of a target row, one after
 * another. Start records where the stars rest, and PlayStarTween must come after it because it
 * puts each star back there before launching. Every launched star then runs through a coroutine
 * and chained tweens to Landed, which reports it to the callback with false. Stars still
 * outstanding when this object is destroyed are reported with true.
 */
#include "game/stage/StarCollectionMove.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweener.h"
#include "game/foundation/core/GameObjectPool.h"

namespace game {

void StarCollectionMove::Start() {
    _starCount = 0;
    _starInitPos.clear();
    for (engine::Transform *star : transform().children())
        _starInitPos.push_back(star->position());
}

// A caller counting stars is thus not left waiting: if 5 were launched and 3 have landed, the
// callback runs twice more. The count is copied and zeroed before the first call.
void StarCollectionMove::OnDestroy() {
    const int left = _starCount;
    _starCount = 0;
    if (_callBack)
        for (int i = 0; i < left; ++i)
            _callBack(true);
}

void StarCollectionMove::PlayStarTween(int starCount, engine::Transform &_expImgParent, FinishedCallBack callBack) {
    _starCount = starCount;
    _callBack = callBack;
    const auto stars = transform().children();
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        engine::Transform &star = *stars[static_cast<size_t>(i)];
        if (i >= starCount) {
            star.gameObject().SetActive(false);
            continue;
        }
        // Stars past the first row reuse the same targets from the start: star kRowLength flies to
        // child 0, the next one to child 1.
        const int target = i < kRowLength ? i : i - kRowLength;
        if (target >= _expImgParent.childCount() || i >= static_cast<int>(_starInitPos.size())) {
            // A row or a recording too short for this star: it cannot fly, so it is not waited for either.
            engine::Debug::LogError(fmt::format("StarCollectionMove on \"{}\": no place for star {}", name(), i));
            // Without this, OnDestroy would report a star that was never launched.
            --_starCount;
            continue;
        }
        star.gameObject().SetActive(true);
        star.SetPosition(_starInitPos[static_cast<size_t>(i)]);
        // The target position is read now, so a row that moves later is not followed. Starts are
        // staggered: star 0 leaves at once, star 3 after three times kStagger.
        StartCoroutine(StarTweenToPos(engine::Ref<engine::Transform>(star), _expImgParent.GetChild(target).position(),
                                      kFlyTime, kStagger * static_cast<float>(i), callBack));
    }
}

engine::Routine StarCollectionMove::StarTweenToPos(engine::Ref<engine::Transform> star, engine::Vector3 pos,
                                                   float duration, float delay, FinishedCallBack callback) {
    if (!star)
        co_return;
    // Shrunk to nothing before the wait, so the star stays unseen at its resting place until its
    // turn.
    star->SetLocalScale(engine::Vector3(0.f));
    co_await engine::WaitForSeconds(delay);
    // The star may have been destroyed during the wait, so it is tested again; the tween callbacks
    // below do the same.
    if (!star)
        co_return;
    engine::Ref<StarCollectionMove> self(this);
    engine::DOScale(*star, 1.f, kGrowTime)->OnComplete([self, star, pos, duration, callback] {
        if (!star)
            return;
        // Scaling and moving run side by side for the same duration; only the end of the move
        // counts as the landing.
        engine::DOScale(*star, kFlyScale, duration);
        engine::DOMove(*star, pos, duration)->SetEase(engine::Ease::InSine).OnComplete([self, star, callback] {
            if (self && star)
                self->Landed(*star, callback);
        });
    });
}

void StarCollectionMove::Landed(engine::Transform &star, const FinishedCallBack &callback) {
    star.gameObject().SetActive(false);
    if (_starLightEffect) {
        // Start and PlayStarTween treat every child as a star, so a light placed here would be
        // recorded or launched as one.
        GameObjectPool &pool = GameObjectPool::Instance();
        // Beside the stars, not among them: the children of this object are the stars.
        engine::Transform *holder = transform().parent();
        engine::GameObject *light = holder ? pool.CreateObject2(*_starLightEffect, *holder, star)
                                           : pool.CreateObject(*_starLightEffect, star.position(), star.rotation());
        if (light) {
            light->SetActive(true);
            pool.CloseGameObjectDelay(light, kLightTime);
        }
    }
    if (callback)
        callback(false);
    --_starCount;
}

} // namespace game
