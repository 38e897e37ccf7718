// The animal catalogue page: pages through every animal with its name, its value and its swimming model.
#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// The catalogue's panel, on the parent of home page 4.
class HookPanel : public UIBase {
  public:
    static constexpr int kNameFontSize = 60;

    engine::Ref<engine::Text> Text_Name, Text_Money;
    engine::Ref<engine::GameObject> Button_Left, Button_Right;
    engine::Ref<engine::Transform> EnemyPrefabDisplay;
    engine::Ref<engine::GameObject> fishmode;
    std::shared_ptr<engine::AnimatorController> anmController;
    int index = 0;
    engine::Ref<engine::GameObject> lastobj;

    const char *TypeName() const override { return "HookPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("Text_Name", Text_Name);
        f("Text_Money", Text_Money);
        f("Button_Left", Button_Left);
        f("Button_Right", Button_Right);
        f("EnemyPrefabDisplay", EnemyPrefabDisplay);
        f("anmController", anmController);
    }

    void OnEnter() override;
    void UpShow() override;
    void DownShow() override;
    /// Hides the 3D display; Show brings it back.
    void CloseAll();
    void Show(int unused = 0);
    /// Shows animal `x`: its name, value and model.
    void SetHookItemData(int x);
    void ToLeft();
    void ToRight();
    /// The target texture of the display camera under the child named after the animal; none (with an error
    /// line) when there is no such child.
    std::shared_ptr<engine::RenderTexture> GetTextrue(int id) const;

  protected:
    void Awake() override;

  private:
    void changemodel(int id);
};

} // namespace game
