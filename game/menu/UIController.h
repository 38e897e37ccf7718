// The main menu's controller: the single money grant, the menu entry routine, the sliding bottom bar, the
// game-failed overlay, the deferred rating prompt and the home pages' panels.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/core/MonoSingleton.h"
#include "game/foundation/panels/UIPanelType.h"
#include "game/stage/StageMenu.h"

namespace game {

class UIBase;
class SaveData;

/// One object in the interface that survives stage loads; the stage reaches it as its `IStageMenu`.
class UIController : public MonoSingleton<UIController>, public IStageMenu {
  public:
    /// Where the bottom bar and the chooser's backdrop slide to for stage play.
    static constexpr float kDownPanelHiddenY = -156.f;
    static constexpr float kBlackBgHiddenY = -300.f;
    /// Game seconds from the menu entry to the banner request.
    static constexpr float kBannerDelay = 0.2f;
    /// The money label's punch: out to this scale and back to its resting scale, each over kPunchTime.
    static constexpr float kPunchScale = 0.6f;
    static constexpr float kRestScale = 0.5f;
    static constexpr float kPunchTime = 0.1f;

    /// The six home pages: coin shop, trophies, stage chooser, weapon shop, catalogue, settings.
    std::vector<engine::Ref<engine::GameObject>> list_HomePanel;
    engine::Ref<engine::GameObject> btn_Shopforguanlian, btn_Weaponforguanlian;
    engine::Ref<engine::RectTransform> tr_DownPanel;
    engine::Ref<engine::Transform> tr_AddMoneyPanel;
    engine::Ref<engine::GameObject> item_AddMoneyTween;
    /// The money label and the coin icon beside it, where flying coins end.
    engine::Ref<engine::Text> text_Money;
    engine::Ref<engine::Image> image_Money;
    engine::Ref<engine::CanvasGroup> M_GameFailedCanvasGroup;
    engine::Ref<engine::Image> M_GameFailedImage, M_FailImage;
    engine::Ref<engine::RawImage> rawImage_Trophy;
    engine::Ref<engine::RawImage> blackBg;
    /// Set by the success panel; nothing reads it.
    bool hasInterstitial = false;

    const char *TypeName() const override { return "UIController"; }

    template <class F> void Fields(F &f) {
        f("list_HomePanel", list_HomePanel);
        f("btn_Shopforguanlian", btn_Shopforguanlian);
        f("btn_Weaponforguanlian", btn_Weaponforguanlian);
        f("tr_DownPanel", tr_DownPanel);
        f("tr_AddMoneyPanel", tr_AddMoneyPanel);
        f("item_AddMoneyTween", item_AddMoneyTween);
        f("text_Money", text_Money);
        f("image_Money", image_Money);
        f("M_GameFailedCanvasGroup", M_GameFailedCanvasGroup);
        f("M_GameFailedImage", M_GameFailedImage);
        f("M_FailImage", M_FailImage);
        f("rawImage_Trophy", rawImage_Trophy);
        f("blackBg", blackBg);
    }

    /// Grants money with a burst of `count` coin icons.
    void AddMoney(int money, int count) override;
    /// Punches the money label (a coin arrived or the money changed).
    void PunchMoney();
    /// The panel component of a home page (from the page's parent object); none for other kinds.
    UIBase *GetPanel(UIPanelType kind) const override;
    /// The menu entry routine: banner after 0.2 s, the two associated buttons, the menu advert once per even level.
    void Enter() override;
    /// Slides the bottom bar and the chooser's backdrop away over `time` s; stops the menu music.
    void HideDownPanel(float time) override;
    /// Slides them back, starts the menu music and hides the game-failed overlay.
    void ShowDownPanel(float time) override;
    /// Shows the game-failed overlay.
    void GameFailedExit() override;
    /// Writes the saved money into the money label.
    void InitDisplay();
    /// Follows the saved record: a new amount of money punches the label and shows the amount.
    void Display(SaveData &record, const std::string &property);
    /// Opens the rating prompt as soon as the game is back in the menu.
    void ShowRate() override;

    void ShowHomePage(int page, bool shown) override;
    void ShowAssociatedButtons(bool shown) override;
    engine::RawImage *BlackBackdrop() override { return blackBg.Get(); }
    engine::RawImage *TrophyImage() override { return rawImage_Trophy.Get(); }
    void SetHasInterstitial(bool value) override { hasInterstitial = value; }

    /// Registers the controller with the stage when it wakes, and clears it when it is destroyed.
    void Awake() override;
    void OnDestroy() override;

  protected:
    void Start() override;

  private:
    engine::Routine BannerRoutine();
    engine::Routine RateRoutine();
    void SlideTo(engine::RectTransform *rect, float y, float time);
    void SetFailedOverlay(bool shown);
};

} // namespace game
