// One cell of the trophy page (a won trophy pays coins per tap until its time budget is spent) and the list of cells.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/tables/MyData.h"

namespace game {

class TrophyData;

/// A trophy cell; its ID and budget come from the scene (or from SetItemData).
class TrophyItem : public engine::Behaviour {
  public:
    /// Seconds of budget each payout uses.
    static constexpr int kPayoutSeconds = 60;
    /// Coin icons flying per payout.
    static constexpr int kPayoutCoins = 2;

    /// Trophy id of the cell; -1 shows no trophy.
    int ID = -1;
    engine::Ref<engine::GameObject> Found, NotFound;
    engine::Ref<engine::Text> text_AddMoney, text_Progress, text_TrophyLevel;
    engine::Ref<engine::GameObject> button_AddMoney;
    engine::Ref<engine::Image> image_Progress;
    engine::Ref<engine::RawImage> rawImage_Trophy;
    int onetime = kPayoutSeconds;
    /// Holder of the 3D trophy displays: child ID - 1 is this cell's.
    engine::Ref<engine::Transform> DisplayContent;
    int totalSeconds = 0;

    const char *TypeName() const override { return "TrophyItem"; }
    template <class F> void Fields(F &f) {
        f("ID", ID);
        f("Found", Found);
        f("NotFound", NotFound);
        f("text_AddMoney", text_AddMoney);
        f("text_Progress", text_Progress);
        f("text_TrophyLevel", text_TrophyLevel);
        f("button_AddMoney", button_AddMoney);
        f("image_Progress", image_Progress);
        f("rawImage_Trophy", rawImage_Trophy);
        f("onetime", onetime);
        f("DisplayContent", DisplayContent);
        f("totalSeconds", totalSeconds);
    }

    /// Binds the payout button.
    void Init();
    /// Fills the cell from a level row naming its trophy: id, picture, budget, payout and the awarding level.
    void SetItemData(const MySceneData &level, const engine::TextureRef *texture, int index);
    /// Shows the found or the not-found view.
    void RefreshState();
    /// Pays one tap of the trophy's coins, or opens the refill dialog once 60 s or less remain.
    void button_AddMoneyClick();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    engine::Routine RefreshAtEndOfFrame();
    /// The trophy row of ID, or null with one error line when the table has none.
    const TrophyData *Row() const;
    engine::GameObject *DisplayChild() const;
    int Used() const;
    bool Obtained() const;
};

/// The page's cells; Init binds each one.
class TrophyListItem : public engine::Behaviour {
  public:
    std::vector<engine::Ref<TrophyItem>> mItemList;

    const char *TypeName() const override { return "TrophyListItem"; }
    template <class F> void Fields(F &f) { f("mItemList", mItemList); }

    void Init();
};

} // namespace game
