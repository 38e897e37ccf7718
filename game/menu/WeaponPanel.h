// The weapon shop (home page 3): one cell per weapon, and the weapon models the offers preview.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// The page panel on the parent of home page 3; slides up over the stage chooser.
class WeaponPanel : public UIBase {
  public:
    /// The cell template (carries WeaponItem); cells are copies under its parent.
    engine::Ref<engine::GameObject> shopObj;
    /// Weapon pictures; a texture's file name is the weapon's prefab_name.
    std::vector<engine::TextureRef> list_RenderWeapon;
    /// One child per weapon id with its model and a camera that renders it.
    engine::Ref<engine::GameObject> WeaponContent;
    engine::Ref<engine::GameObject> close;
    engine::Ref<engine::ListView> listView2;

    const char *TypeName() const override { return "WeaponPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("shopObj", shopObj);
        f("list_RenderWeapon", list_RenderWeapon);
        f("WeaponContent", WeaponContent);
        f("close", close);
        f("listView2", listView2);
    }

    /// The live shop, or none.
    static WeaponPanel *Current();
    /// The picture of a weapon, or none.
    const engine::TextureRef *RenderTextureOf(const std::string &prefabName) const;
    /// Item provider of the recycled list; nothing calls it.
    engine::ListViewItem *OnGetItemByIndex(engine::ListView &listView, int index);
    void UpShow() override;
    void DownShow() override;
    /// The cells made at creation, in weapon-id order.
    const std::vector<engine::Ref<engine::GameObject>> &Cells() const { return cells_; }

  protected:
    /// Creation: close binding, weapon 0 owned, one cell per weapon id. No auto-pop binding.
    void Awake() override;
    void OnDestroy() override;

  private:
    std::vector<engine::Ref<engine::GameObject>> cells_;
    static inline engine::Ref<WeaponPanel> current_;
};

} // namespace game
