/*
 * Builds one flag button for each entry of the menu's flag list and writes the chosen country and
 * the typed name to the save when OK is pressed. Awake creates the buttons before Start looks up
 * the saved flag by child position, so that order matters. A press on a flag changes temp and
 * moves the marker but leaves the save alone until ClickOK. Opening and closing fade a CanvasGroup
 * when the panel has one.
 */
#include "game/menu/PlayerInfoPanel.h"

#include <charconv>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/util/TransformExtensions.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"

namespace game {

void PlayerInfoPanel::Awake() {
    UIBase::Awake();
    InitCountryBtnList();
}

void PlayerInfoPanel::InitCountryBtnList() {
    if (!btn_item_Country || !countryContent)
        return;
    engine::Ref<PlayerInfoPanel> self(this);
    const auto &flags = UIController::Instance().list_County;
    for (size_t i = 0; i < flags.size(); ++i) {
        engine::GameObject &button = engine::Instantiate(*btn_item_Country, countryContent.Get(), false);
        if (auto *image = button.GetComponent<engine::Image>())
            image->sprite = flags[i];
        // The index becomes the object's name, which ClickCountry parses back: the button for
        // flags[3] is named "3" and yields country 3.
        button.SetName(std::to_string(i));
        button.SetActive(true);
        UIEventListener::GET(button).OnClick.Add([self](engine::GameObject &flag) {
            if (self)
                self->ClickCountry(flag);
        });
    }
}

void PlayerInfoPanel::Start() {
    menu::BindClick(btn_OK, this, &PlayerInfoPanel::ClickOK);
    SaveData &save = *SaveData::Instance();
    if (nameInputField)
        nameInputField->SetTextWithoutNotify(save.PlayerName());
    // Set before the early returns, so OK without a new choice writes the saved country back, even
    // one that has no flag.
    temp = save.Country();
    if (!tr_Selected || !countryContent)
        return;
    // Saved country 3 is child 4; with 10 children the last country that can be marked is 8.
    const int child = save.Country() + 1;
    if (save.Country() < 0 || child >= countryContent->childCount()) {
        // A saved country the flags do not hold: no marker; the saved value stays as it is.
        engine::Debug::LogError(fmt::format("PlayerInfoPanel: no flag for the saved country {}", save.Country()));
        tr_Selected->gameObject().SetActive(false);
        return;
    }
    MarkFlag(countryContent->GetChild(child));
}

// Needs tr_Selected, which both callers check. One marker moves from flag to flag, and it is
// switched on again because Start may have hidden it.
void PlayerInfoPanel::MarkFlag(engine::Transform &flag) {
    tr_Selected->SetParent(&flag, false);
    TransformExtensions::InitTransformLocal(*tr_Selected);
    tr_Selected->gameObject().SetActive(true);
}

void PlayerInfoPanel::ClickCountry() {
    engine::EventSystem *events = engine::EventSystem::current();
    if (engine::GameObject *selected = events ? events->currentSelectedGameObject() : nullptr)
        ClickCountry(*selected);
}

void PlayerInfoPanel::ClickCountry(engine::GameObject &flag) {
    const std::string &name = flag.name();
    int country = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), country);
    // The whole name must be a number: "12" gives 12, "12a" stops early and an empty name does not
    // parse. A bad name leaves temp and the marker as they were.
    if (error != std::errc() || end != name.data() + name.size()) {
        engine::Debug::LogError("PlayerInfoPanel: the flag \"" + name + "\" has no country number");
        return;
    }
    if (tr_Selected)
        MarkFlag(flag.transform());
    temp = country;
}

void PlayerInfoPanel::ClickOK() {
    SaveData &save = *SaveData::Instance();
    if (nameInputField)
        save.PlayerName(nameInputField->text());
    save.Country(temp);
    UIManager::Instance().PopPanel(gameObject().name());
}

void PlayerInfoPanel::SetPlayName(const std::string &name) { SaveData::Instance()->PlayerName(name); }

void PlayerInfoPanel::OnEnter() {
    gameObject().SetActive(true);
    transform().SetLocalScale(engine::Vector3(1.f));
    if (auto *group = GetComponentInChildren<engine::CanvasGroup>(true)) {
        group->alpha = 0.f;
        engine::DOFade(*group, 1.f, kFadeSeconds);
    }
}

void PlayerInfoPanel::OnExit() {
    auto *group = GetComponentInChildren<engine::CanvasGroup>(true);
    if (!group) {
        gameObject().SetActive(false);
        return;
    }
    engine::Ref<engine::GameObject> self(&gameObject());
    // The object stays active until the fade has ended, or the fade would not be seen.
    engine::DOFade(*group, 0.f, kFadeSeconds)->OnComplete([self] {
        if (self)
            self->SetActive(false);
    });
}

} // namespace game
