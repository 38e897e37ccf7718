// Stars that grow where they are and fly to the images of a star row, each leaving a short light where it lands.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Told once per star: false when the star landed, true for each star still flying when the flight is destroyed.
using FinishedCallBack = std::function<void(bool)>;

/// A star-flight component on an object whose children are the stars.
class StarCollectionMove : public engine::Behaviour {
  public:
    /// Game seconds of a star's growth, of its flight, between two stars' starts and of its landing light.
    static constexpr float kGrowTime = 0.2f;
    static constexpr float kFlyTime = 0.5f;
    static constexpr float kStagger = 0.3f;
    static constexpr float kLightTime = 1.f;
    /// Scale a star shrinks to on its way.
    static constexpr float kFlyScale = 0.1f;
    /// The target row repeats after this many images.
    static constexpr int kRowLength = 10;

    /// Template of the light shown where a star lands (pooled).
    engine::Ref<engine::GameObject> _starLightEffect;
    /// The stars' own world positions, recorded when the component starts.
    std::vector<engine::Vector3> _starInitPos;
    /// Stars still flying.
    int _starCount = 0;
    FinishedCallBack _callBack;

    const char *TypeName() const override { return "StarCollectionMove"; }

    template <class F> void Fields(F &f) { f("_starLightEffect", _starLightEffect); }

    /// Flies the first `starCount` stars to the children of `_expImgParent`, 0.3 s apart; hides the others.
    void PlayStarTween(int starCount, engine::Transform &_expImgParent, FinishedCallBack callBack);

    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine StarTweenToPos(engine::Ref<engine::Transform> star, engine::Vector3 pos, float duration,
                                   float delay, FinishedCallBack callback);
    void Landed(engine::Transform &star, const FinishedCallBack &callback);
};

} // namespace game
