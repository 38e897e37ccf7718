// The three weapon offers for a rewarded advert, each with a live preview of the weapon model: the airdrop's weapon
// 2 to keep (RookiePanel), a random weapon not owned to keep (SuperWeaponPanel) and one to try in the running stage
// (TryWeaponPanel).
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Fields and the preview shared by the offers.
class WeaponOfferPanel : public UIBase {
  public:
    engine::Ref<engine::GameObject> btn_No, btn_AdFree;
    engine::Ref<engine::RawImage> rawImage_Weapon;
    engine::Ref<engine::Text> text_Bullet, text_Power;
    /// The preview model the panel activated.
    engine::Ref<engine::GameObject> tempObj;
    /// The offered weapon id.
    int WeaponIndex = 0;

    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_No", btn_No);
        f("btn_AdFree", btn_AdFree);
        f("rawImage_Weapon", rawImage_Weapon);
        f("text_Bullet", text_Bullet);
        f("text_Power", text_Power);
        f("WeaponIndex", WeaponIndex);
    }

    /// The weapon ids of the table not owned, in table order; only the largest id when every weapon is owned.
    static std::vector<int> NotOwnedWeapons();
    /// One of the candidates, drawn uniformly.
    static int Draw(const std::vector<int> &candidates);

  protected:
    /// Activates the weapon shop's model of weapon `w`, shows its camera's picture and the weapon's numbers.
    void ShowPreview(int w);
    /// Deactivates the preview model.
    void HidePreview();
    void Close();
};

/// The airdrop offer (kind RookiePanel): weapon 2 to keep.
class RookiePanel : public WeaponOfferPanel {
  public:
    static constexpr int kAirdropWeapon = 2;

    const char *TypeName() const override { return "RookiePanel"; }
    template <class F> void Fields(F &f) { WeaponOfferPanel::Fields(f); }

    void OnEnter() override;
    void SetData();
    void btn_AdFreeClick();
    void btn_NoClick();
    void Ad8CallBack();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

/// A random weapon not owned, to keep (kind SuperWeaponPanel).
class SuperWeaponPanel : public WeaponOfferPanel {
  public:
    const char *TypeName() const override { return "SuperWeaponPanel"; }
    template <class F> void Fields(F &f) { WeaponOfferPanel::Fields(f); }

    void OnEnter() override;
    void SetData();
    void btn_AdFreeClick();
    void btn_NoClick();
    void Ad4CallBack();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    bool listening_ = false;
};

/// A random weapon not owned, for the running stage only (kind TryWeaponPanel).
class TryWeaponPanel : public WeaponOfferPanel {
  public:
    static constexpr float kCardStartY = -700.f;
    static constexpr float kCardSeconds = 0.2f;

    const char *TypeName() const override { return "TryWeaponPanel"; }
    template <class F> void Fields(F &f) { WeaponOfferPanel::Fields(f); }

    void OnEnter() override;
    void OnExit() override;
    void SetData();
    void btn_AdClick();
    void btn_NoClick();
    void Ad7CallBack();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::RectTransform *Card() const;
    bool listening_ = false;
};

} // namespace game
