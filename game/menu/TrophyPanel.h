// The trophies page with its aquarium: recording won trophies and caught fish, the aquarium's clock, its three
// buttons, its fish and taps into the tank.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/AquariumFish.h"
#include "game/stage/StageMenu.h"

namespace game {

/// The trophy page's panel, on the parent of home page 1; the stage records won trophies and caught fish through it.
class TrophyPanel : public UIBase, public ITrophyRecord {
  public:
    /// Game seconds between two ticks of the aquarium clock.
    static constexpr float kTickSeconds = 5.f;
    /// Jumping-fish kills that win one aquarium fish.
    static constexpr int kKillsPerFish = 10;
    /// Seconds a bubble effect lives.
    static constexpr float kBubbleLife = 5.f;

    /// The live panel, set when it is created.
    static inline engine::Ref<TrophyPanel> TrophyPanel_;
    static TrophyPanel *Single() { return TrophyPanel_.Get(); }

    engine::Ref<engine::GameObject> scene;
    engine::Ref<engine::Camera> sceneCamer;
    engine::Ref<engine::GameObject> fishFile;
    std::vector<engine::Ref<show_fish>> fishlist;
    std::shared_ptr<engine::AnimatorController> anmmodel;
    engine::Ref<engine::GameObject> fishUIObj, fishMoneyUI;
    engine::Ref<engine::RectTransform> UIcanvas;
    engine::Ref<engine::Text> oxygen_show;
    engine::Ref<engine::GameObject> addoxygenbut, addfood1, addfood2;
    engine::Ref<engine::Image> addoxyimage, addfood1image, addfood2image;
    engine::Ref<engine::GameObject> food;
    engine::Ref<showfish> showfishmodel;
    engine::Ref<engine::Animator> getfishanm;
    engine::Ref<engine::GameObject> oxygenParticle;
    engine::Ref<engine::Transform> trans;
    /// Seconds per unit of oxygen.
    float changoxygentime = 360.f;
    /// The dead fish the revive dialog acts on.
    int Selectid = -1;

    const char *TypeName() const override { return "TrophyPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("scene", scene);
        f("sceneCamer", sceneCamer);
        f("fishFile", fishFile);
        f("anmmodel", anmmodel);
        f("fishUIObj", fishUIObj);
        f("fishMoneyUI", fishMoneyUI);
        f("UIcanvas", UIcanvas);
        f("oxygen_show", oxygen_show);
        f("addoxygenbut", addoxygenbut);
        f("addfood1", addfood1);
        f("addfood2", addfood2);
        f("addoxyimage", addoxyimage);
        f("addfood1image", addfood1image);
        f("addfood2image", addfood2image);
        f("food", food);
        f("showfishmodel", showfishmodel);
        f("getfishanm", getfishanm);
        f("oxygenParticle", oxygenParticle);
        f("trans", trans);
    }

    /// Records trophy `i` as obtained with a full budget and reports it.
    void GetTrophy(int i) override;
    /// A jumping fish of animal `fishid` was killed: every tenth kill adds one to the aquarium, with a reveal.
    void getfish(int fishid) override;

    void UpShow() override;
    void DownShow() override;

    /// One tick of the aquarium clock at the local time.
    void Tick();
    /// The tank view's steps.
    void enable();
    void disable();
    void update();
    /// The three buttons.
    void addoxygen();
    void addmeet();
    void addgrass();
    /// Redraws the three counter fills; the oxygen text.
    void updatedata();
    void ShowOxygen();
    /// The revive dialog's reward and its No.
    void revive();
    void cline();
    void reviveall();
    void clinefish();
    void Select(int id) { Selectid = id; }
    /// The first saved fish with this running number, or null.
    SaveFishData *GetFishDataById(int id) const;
    /// The shown fish with this running number, or null.
    show_fish *ShownFish(int id) const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine ClockRoutine();
    void addfish(const SaveFishData &saved);
    void DropPellet(int type, int &counter);
    void Remove(show_fish &fish);
    void StartClock();
    bool clockRunning_ = false;
};

} // namespace game
