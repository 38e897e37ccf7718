// The generated leaderboard: a long list of made-up players ranked by stars, and the player's own row, whose place
// follows from the player's star total and counts down to a better place when there is one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

namespace rank {

/// The star total of the first place (nearly).
constexpr double kStarScale = 15000.0;
/// Number of names the rows draw from.
constexpr int kNameCount = 846;
/// Stars per place.
double Step(int totalRank);
/// A real rounded to the nearest integer (halves to the even neighbour), held inside the int range.
int RoundToInt(double value);
/// Stars shown on list row `index` (row 0 is the last place).
int RowStars(int totalRank, std::int64_t index);
/// The player's place for a star total: never better than 1.
int PlaceOf(int totalRank, std::int64_t stars);
/// The anchored y of the player's row for a place: 400 from place 5 down, higher for the first four.
float MyRowY(int place);
/// The name table.
const std::array<std::string_view, kNameCount> &Names();

} // namespace rank

/// One row of the list, and the player's row.
class RankItem : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> image_Country, image_Rank;
    engine::Ref<engine::Text> text_Name, text_Rank, text_Up, text_Star;

    const char *TypeName() const override { return "RankItem"; }
    template <class F> void Fields(F &f) {
        f("image_Country", image_Country);
        f("image_Rank", image_Rank);
        f("text_Name", text_Name);
        f("text_Rank", text_Rank);
        f("text_Up", text_Up);
        f("text_Star", text_Star);
    }

    void Init() {}
    /// Fills list row `itemIndex` of a board of `totalRank` places: rank, stars, a random flag and name.
    void SetItemData(std::int64_t itemIndex, int totalRank);
};

/// Pop-up of kind RankPanel.
class RankPanel : public UIBase {
  public:
    /// Seconds of the rank count; of the row's move to a top-four place; of the opening fade.
    static constexpr float kCountSeconds = 1.5f;
    static constexpr float kRowMoveSeconds = 0.2f;
    static constexpr float kFadeIn = 0.3f, kFadeOut = 0.01f;

    engine::Ref<engine::RectTransform> RankContent;
    engine::Ref<engine::ListView> rankListView;
    /// The tick rate over time: key times and values (a curve through them).
    std::vector<float> curveTimes, curveValues;
    engine::AnimationCurve curve;
    engine::Ref<RankItem> MyRank;
    float tempTime = 0, tempTime2 = 0;

    const char *TypeName() const override { return "RankPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("RankContent", RankContent);
        f("rankListView", rankListView);
        f("curveTimes", curveTimes);
        f("curveValues", curveValues);
        f("MyRank", MyRank);
    }

    void OnEnter() override;
    void OnExit() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::ListViewItem *OnGetItemByIndex(engine::ListView &view, std::int64_t index);
    /// The player's row, and the count to a better place when there is one.
    void SetMyData();
    /// One step of the tick sound's pacing.
    void UpdateListItem();

  protected:
    void Start() override;

  private:
    engine::Routine SetMyDataAtEndOfFrame();
    /// The board's size, or 0 (with one error line) when the record's is not a valid count.
    int TotalRank() const;
    void StartList();
    bool listStarted_ = false;
};

} // namespace game
