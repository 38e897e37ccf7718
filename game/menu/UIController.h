// The main menu's controller: the single money grant, the menu entry routine, the sliding bottom bar, the
// game-failed overlay, the deferred rating prompt and the home pages' panels.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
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
    static constexpr float kTopBarHiddenY = 300.f;
    /// Game seconds from the menu entry to the banner request.
    static constexpr float kBannerDelay = 0.2f;
    /// The money label's punch: out to this scale and back to its resting scale, each over kPunchTime.
    static constexpr float kPunchScale = 0.6f;
    static constexpr float kRestScale = 0.5f;
    static constexpr float kPunchTime = 0.1f;

    /// Game seconds of a sliding page's move; where it rests while up.
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kPageUpY = -300.f;

    /// The six home pages: coin shop, trophies, stage chooser, weapon shop, catalogue, settings.
    std::vector<engine::Ref<engine::GameObject>> list_HomePanel;
    /// The six tab buttons.
    engine::Ref<engine::GameObject> btn_Shop, btn_Trophy, btn_Stage, btn_Weapon, btn_Hook, btn_Setting;
    /// Second buttons doing what the tab of the same name does (the stage and settings ones are bound to nothing).
    engine::Ref<engine::GameObject> btn_Shopforguanlian, btn_Trophyforguanlian, btn_Stageforguanlian,
        btn_Weaponforguanlian, btn_Hookforguanlian, btn_Settingforguanlian;
    /// The header's buttons opening pop-ups.
    engine::Ref<engine::GameObject> btn_Rank, btn_PlayerInfo, btn_OnlineRevenue, btn_Airdrop;
    engine::Ref<engine::Text> text_PlayerName, text_Rank;
    engine::Ref<engine::Image> image_Country;
    /// The flags; a country is an index into this list.
    std::vector<engine::Sprite> list_County;
    /// The selection highlight, moved under the tab last pressed.
    engine::Ref<engine::RectTransform> tr_Select;
    engine::Ref<engine::ParticleSystem> Guang;
    engine::Ref<engine::RectTransform> tr_AirdropPos;
    /// The turntable overlay.
    engine::Ref<engine::GameObject> turntable;
    engine::Ref<engine::RectTransform> tr_DownPanel;
    /// The header (player, top buttons, money); it slides up out of the way for stage play with the bottom bar.
    engine::Ref<engine::RectTransform> tr_TopBar;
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

    /// The tab button last highlighted and the home page that is active.
    engine::Ref<engine::GameObject> LastClick, LastOpen;
    /// A sliding page (coin shop or weapon shop) is up; CurrentOpenPanel is that page while it is.
    bool isNotOnMainPanel = false;
    engine::Ref<UIBase> CurrentOpenPanel;

    const char *TypeName() const override { return "UIController"; }

    template <class F> void Fields(F &f) {
        f("list_HomePanel", list_HomePanel);
        f("btn_Shop", btn_Shop);
        f("btn_Trophy", btn_Trophy);
        f("btn_Stage", btn_Stage);
        f("btn_Weapon", btn_Weapon);
        f("btn_Hook", btn_Hook);
        f("btn_Setting", btn_Setting);
        f("btn_Shopforguanlian", btn_Shopforguanlian);
        f("btn_Trophyforguanlian", btn_Trophyforguanlian);
        f("btn_Stageforguanlian", btn_Stageforguanlian);
        f("btn_Weaponforguanlian", btn_Weaponforguanlian);
        f("btn_Hookforguanlian", btn_Hookforguanlian);
        f("btn_Settingforguanlian", btn_Settingforguanlian);
        f("btn_Rank", btn_Rank);
        f("btn_PlayerInfo", btn_PlayerInfo);
        f("btn_OnlineRevenue", btn_OnlineRevenue);
        f("btn_Airdrop", btn_Airdrop);
        f("text_PlayerName", text_PlayerName);
        f("text_Rank", text_Rank);
        f("image_Country", image_Country);
        f("list_County", list_County);
        f("tr_Select", tr_Select);
        f("Guang", Guang);
        f("tr_AirdropPos", tr_AirdropPos);
        f("turntable", turntable);
        f("tr_DownPanel", tr_DownPanel);
        f("tr_TopBar", tr_TopBar);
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
    /// Writes money, name, rank and flag from the saved record into the header.
    void InitDisplay();
    /// Follows the saved record: money (punched), name, country and rank.
    void Display(SaveData &record, const std::string &property);
    /// Opens the rating prompt as soon as the game is back in the menu.
    void ShowRate() override;

    void ShowHomePage(int page, bool shown) override;
    void ShowAssociatedButtons(bool shown) override;
    engine::RawImage *BlackBackdrop() override { return blackBg.Get(); }
    engine::RawImage *TrophyImage() override { return rawImage_Trophy.Get(); }
    void SetHasInterstitial(bool value) override { hasInterstitial = value; }

    /// Listener of the ShowTips event: shows the text as a toast.
    void ShowTips(std::string text);

    // Tab and header buttons.
    void btn_ShopClick();
    void btn_TrophyClick();
    void btn_StageClick();
    void btn_WeaponClick();
    void btn_HookClick();
    void btn_SettingClick();
    void btn_RankClick();
    void btn_PlayerInfoClick();
    void btn_OnlineRevenueClick();
    void btn_AirdropClick();
    /// Click sound, the highlight under the pressed tab, and LastClick.
    void anim_MenuBtnClick(engine::GameObject *button);
    /// Activates a home page and deactivates the one open before.
    void MenuBtnOpen(engine::GameObject *page);
    /// The home page at a list index, or none (with one error line) when the scene holds no such page.
    engine::GameObject *HomePage(int index) const;
    /// Whether a page panel shows: its home page is active (the tabs switch pages by their home page).
    bool Shows(const UIBase &panel) const;
    /// Slides a page panel up over the stage chooser, or down below the screen with the chooser shown again.
    void SlideUp(UIBase &panel);
    void SlideDown(UIBase &panel);
    /// The flag of a country, or flag 0 (with one error line) for a country the list does not hold.
    const engine::Sprite *FlagOf(int country) const;

    /// The trophy flourish; unused.
    void ShowTrophy(int index);
    /// The airdrop button's sway; unused.
    void AirdropMove();

  protected:
    /// Registers the controller with the stage and binds the tab and header buttons; OnDestroy clears both.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine TrophyRoutine();
    void ShowFlag();
    engine::Routine BannerRoutine();
    engine::Routine RateRoutine();
    void SlideTo(engine::RectTransform *rect, float y, float time);
    void SetFailedOverlay(bool shown);
    /// The y a sliding page rests at below the screen.
    float HiddenPageY(const UIBase &panel) const;

    bool listeningTips_ = false;
};

} // namespace game
