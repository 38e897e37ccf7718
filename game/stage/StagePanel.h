// The stage chooser page: the level list, the weapon carousel, Play, and the loading of stage scenes behind the
// menu (synchronous at launch, behind a black fade in the menu, without a fade behind the success panel).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/tables/MyData.h"

namespace game {

/// The page component of home page 2; never on the panel stack.
class StagePanel : public UIBase {
  public:
    /// List offset of the centred cell.
    static constexpr float kListOffset = 188.f;
    /// Game seconds of each half of the black fade.
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::Transform> modelContent;
    std::vector<engine::Ref<engine::GameObject>> list_WeaponModel;
    engine::Ref<engine::GameObject> btn_Left, btn_Right, btn_Play;
    engine::Ref<engine::Text> text_WeaponCount;
    engine::Ref<engine::Image> image_BlackBg;
    engine::Ref<engine::ListView> listView2;
    bool unLockLevel = false;
    bool isMoving = false;
    bool isBlackLoad = false;
    MySceneData scendDataHid;

    const char *TypeName() const override { return "StagePanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("modelContent", modelContent);
        f("btn_Left", btn_Left);
        f("btn_Right", btn_Right);
        f("btn_Play", btn_Play);
        f("text_WeaponCount", text_WeaponCount);
        f("image_BlackBg", image_BlackBg);
        f("listView2", listView2);
        f("unLockLevel", unLockLevel);
    }

    /// The live chooser, or none.
    static StagePanel *Current();
    /// The stage scene name of a level row.
    static std::string SceneNameOf(const MySceneData &row);

    /// Entries of the endless level list.
    static constexpr int64_t kLevelCount = 2147483640;
    /// Distance from the snap centre at which a cell has faded to its least.
    static constexpr float kCellFadeDistance = 500.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    /// The list's cell for a level (an empty cell for a level the table cannot give).
    engine::ListViewItem *OnGetItemByIndex(engine::ListView &listView, int64_t index);
    /// Moves the list onto a level at once.
    void MoveListTo(int level);
    void OnDestroy() override;

    /// The current level becomes the next one to clear and its scene loads synchronously.
    void Init();
    /// The backdrop strip's rect (slid by the menu).
    engine::RectTransform *image_BlackBgRect() const;
    /// Redraws the weapon counter and shows the model of weapon `index`.
    void ShowWeaponModelByIndex(int index);
    void btn_LeftClick();
    void btn_RightClick();
    /// Selects a weapon and shows its model.
    void SelectWeapon(int index);
    void SetUnLockLevel(bool b) { unLockLevel = b; }
    void BeginDrag() { isMoving = true; }
    /// The list settled on `level`: a new level loads its scene (black fade in the menu, none otherwise).
    void SnapTo(int level);
    /// The black-fade load of a level with the two actions (a lost stage goes back to the menu this way).
    void MyLoadScene(int LevelIndex, std::function<void()> onHasFadeIn, std::function<void()> onStartFadeOut);
    /// Play: starts the stage of the current level with the selected weapon.
    void btn_PlayClick();
    /// True while a scene load runs or waits.
    bool LoadBusy() const { return loading_ || pendingLevel_.has_value(); }
    /// The level the list shows when clamped to the next level to clear.
    int ClampLevel(int level) const;

  private:
    struct Pending {
        int level = 0;
        bool fade = false;
        std::function<void()> onHasFadeIn, onStartFadeOut;
    };
    void StartLoad(Pending p);
    engine::Routine BlackLoad(Pending p);
    engine::Routine PlainLoad(Pending p);
    void LoadFinished();
    void FadeBlack(float alpha, float seconds);
    std::string WeaponCountText() const;
    void FadeCounter(float delay);
    /// Fades and sizes the shown cells by their distances from the snap centre; the nearest one's backdrop turns.
    void FadeCells(int64_t nearest);

    static inline engine::Ref<StagePanel> current_;
    bool loading_ = false;
    std::optional<Pending> pendingLevel_;
    int insertToken_ = -1;
    /// A shown cell as the fade last saw it: the item, its level and its distance from the snap centre.
    struct Shown {
        const engine::ListViewItem *item;
        int64_t index;
        float distance;
        bool operator==(const Shown &) const = default;
    };
    std::vector<Shown> fadedFrom_, fadeNow_;
    engine::Ref<engine::Transform> turning_;
};

} // namespace game
