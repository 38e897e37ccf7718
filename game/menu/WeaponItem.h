// One cell of the weapon shop: picture, name, power and bullets as numbers and bars, price, owned mark, Buy.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/tables/MyData.h"

namespace game {

/// A shop cell; the shop copies one per weapon id from its template.
class WeaponItem : public engine::Behaviour {
  public:
    /// Power and bullets that fill the bars.
    static constexpr float kFullPower = 11.f;
    static constexpr float kFullBullets = 14.f;

    int ID = 0;
    MyWeaponData weaponData;
    engine::Ref<engine::Text> text_Name, text_Power, text_Bullet, text_Money;
    engine::Ref<engine::Slider> _Power_Slider, _Bullet_Slider;
    engine::Ref<engine::RawImage> rawImage_Gun;
    engine::Ref<engine::GameObject> btn_Buy, obj_Got;
    engine::Ref<engine::Image> titlelight;
    engine::Sprite titlelight_got, titlelight_notgot, sprite_Got, sprite_NotGot;
    engine::Ref<engine::GameObject> DisplayContent;
    /// Index of this weapon's child of DisplayContent; -1 for none.
    int mItemDataIndex = -1;

    const char *TypeName() const override { return "WeaponItem"; }
    template <class F> void Fields(F &f) {
        f("text_Name", text_Name);
        f("text_Power", text_Power);
        f("text_Bullet", text_Bullet);
        f("text_Money", text_Money);
        f("_Power_Slider", _Power_Slider);
        f("_Bullet_Slider", _Bullet_Slider);
        f("rawImage_Gun", rawImage_Gun);
        f("btn_Buy", btn_Buy);
        f("obj_Got", obj_Got);
        f("titlelight", titlelight);
        f("titlelight_got", titlelight_got);
        f("titlelight_notgot", titlelight_notgot);
        f("sprite_Got", sprite_Got);
        f("sprite_NotGot", sprite_NotGot);
        f("DisplayContent", DisplayContent);
    }

    /// Binds Buy.
    void Init();
    /// Fills the cell from the weapon's row and its picture (none: an empty picture).
    void SetItemData(const MyWeaponData &itemData, const engine::TextureRef *texture);
    /// Shows the owned or the not-owned state.
    void RefreshData();
    /// Buys the weapon with coins, or shows the short-of-money toast.
    void btn_BuyClick();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine RefreshAtEndOfFrame();
    engine::GameObject *DisplayChild() const;
};

} // namespace game
