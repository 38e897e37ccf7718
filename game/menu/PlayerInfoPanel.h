// The profile pop-up: the player's name and flag, shown in the menu header.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "game/foundation/panels/UIBase.h"

namespace game {

/// Pop-up of kind PlayerInfoPanel; fades in and out.
class PlayerInfoPanel : public UIBase {
  public:
    static constexpr float kFadeSeconds = 0.3f;

    engine::Ref<engine::GameObject> btn_OK;
    engine::Ref<engine::InputField> nameInputField;
    /// Holds the flag buttons; its first child is the template, so flag i is child i + 1.
    engine::Ref<engine::Transform> countryContent;
    engine::Ref<engine::GameObject> btn_item_Country;
    engine::Ref<engine::Transform> tr_Selected;
    /// The country chosen in the panel.
    int temp = 0;

    const char *TypeName() const override { return "PlayerInfoPanel"; }
    template <class F> void Fields(F &f) {
        UIBase::Fields(f);
        f("btn_OK", btn_OK);
        f("nameInputField", nameInputField);
        f("countryContent", countryContent);
        f("btn_item_Country", btn_item_Country);
        f("tr_Selected", tr_Selected);
    }

    /// One flag button per flag of the menu's list.
    void InitCountryBtnList();
    /// A flag was pressed (the interface's selected object).
    void ClickCountry();
    /// A given flag was pressed.
    void ClickCountry(engine::GameObject &flag);
    /// Saves the name and the country and closes.
    void ClickOK();
    void SetPlayName(const std::string &name);
    void OnEnter() override;
    void OnExit() override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void MarkFlag(engine::Transform &flag);
};

} // namespace game
