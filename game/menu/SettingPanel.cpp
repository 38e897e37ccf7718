/*
 * Keeps the sliders and the language dropdown in step with SaveData. Start first fills the sliders
 * from the save, then attaches listeners that write changes back. Music takes a second path as
 * well: Update compares the slider with LastAudioValue and passes a change to AudioManager, while
 * the listener only saves it.
 */
#include "game/menu/SettingPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/panels/mTextAdd.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/MenuRules.h"

namespace game {

void SettingPanel::InitSetting() {
    SaveData &save = *SaveData::Instance();
    // Setting without notifying keeps the clamped volume from being written back: a saved 1.4
    // shows as 1 and stays 1.4 in the save.
    if (musicSlider)
        musicSlider->SetValueWithoutNotify(std::clamp(save.BgmVolume(), 0.f, 1.f));
    if (effectSlider)
        effectSlider->SetValueWithoutNotify(std::clamp(save.EffectVolume(), 0.f, 1.f));
    if (sensitivitySlider)
        sensitivitySlider->SetValueWithoutNotify(save.SensitivityVolume());
}

void SettingPanel::Start() {
    InitSetting();
    // The listeners hold a Ref and test it, so a slider that outlives this component does not call
    // into a destroyed one.
    engine::Ref<SettingPanel> self(this);
    if (musicSlider)
        musicSlider->onValueChanged.AddListener([self](float v) {
            if (self)
                self->MusicValueChanged(v);
        });
    if (effectSlider)
        effectSlider->onValueChanged.AddListener([self](float v) {
            if (self)
                self->EffectValueChanged(v);
        });
    if (sensitivitySlider)
        sensitivitySlider->onValueChanged.AddListener([self](float v) {
            if (self)
                self->SensitivityValueChanged(v);
        });
    if (dropdown_Language) {
        dropdown_Language->onValueChanged.AddListener([self](int index) {
            if (self)
                self->LanguageChanged(index);
        });
        dropdown_Language->SetValue(menu::LanguageIndexOfCode(SaveData::Instance()->language()));
    }
    // Taken after InitSetting, so the first Update sees no change and leaves the music volume
    // alone.
    LastAudioValue = musicSlider ? musicSlider->value() : 0.f;
}

void SettingPanel::Update() {
    if (musicSlider && musicSlider->value() != LastAudioValue) {
        AudioManager::Instance().ChangeBgmVolume(musicSlider->value());
        LastAudioValue = musicSlider->value();
    }
}

void SettingPanel::MusicValueChanged(float value) { SaveData::Instance()->BgmVolume(value); }

void SettingPanel::EffectValueChanged(float value) { SaveData::Instance()->EffectVolume(value); }

void SettingPanel::SensitivityValueChanged(float value) { SaveData::Instance()->SensitivityVolume(value); }

void SettingPanel::LanguageChanged(int index) {
    const int code = menu::LanguageCodeOfIndex(index);
    // A negative code means the entry has no language; save and labels stay as they are.
    if (code < 0)
        return;
    SaveData::Instance()->language(code);
    RelocaliseAll();
}

void SettingPanel::RelocaliseAll() {
    engine::GameObject *root = engine::GameObject::Find(kRootName);
    if (!root)
        return;
    for (mTextAdd *label : root->GetComponentsInChildren<mTextAdd>(true))
        label->SetValue();
}

} // namespace game
