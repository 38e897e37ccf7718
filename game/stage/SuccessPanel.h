// The result panel of a won stage: stars, progress, trophy, and the reward paid once (single or doubled).
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Opens when the third star is awarded.
class SuccessPanel : public UIBase {
  public:
    /// Game seconds from the advert's reward to the return to the menu.
    static constexpr float kDoubleReturnDelay = 0.5f;

    engine::Ref<engine::GameObject> guang;
    engine::Ref<engine::ParticleSystem> shenglizengqiang1, shenglizengqiang2;
    std::vector<engine::Ref<engine::ParticleSystem>> array_Star;
    std::vector<engine::Ref<engine::GameObject>> array_StarObj;
    engine::Ref<engine::GameObject> btn_Get, btn_Double;
    engine::Ref<engine::Text> text_Money;
    engine::Ref<engine::RawImage> rawImage_Trophy;

    const char *TypeName() const override { return "SuccessPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("guang", guang);
        f("shenglizengqiang1", shenglizengqiang1);
        f("shenglizengqiang2", shenglizengqiang2);
        f("array_Star", array_Star);
        f("array_StarObj", array_StarObj);
        f("btn_Get", btn_Get);
        f("btn_Double", btn_Double);
        f("text_Money", text_Money);
        f("rawImage_Trophy", rawImage_Trophy);
    }

    /// The stars of a score against the score basis (single precision).
    static int StarsFor(int score, int sumAttack);

    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    void SetStar();
    void SetData();
    void btn_GetClick();
    void btn_AdGetClick();
    /// The doubled reward (event 1 of the rewarded advert).
    void Ad1CallBack();
    /// True once this opening's reward was paid.
    bool RewardPaid() const { return paid_; }

  private:
    engine::Routine StarRoutine();
    engine::Routine DoubleRoutine();
    void ReturnToMenu();
    void Close();

    bool paid_ = true;
    bool listening_ = false;
};

} // namespace game
