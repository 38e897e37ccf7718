// The settings page (home page 5): music and effect volumes, the sensitivity value and the text language.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

/// On the parent of home page 5 (a scene component, not a panel).
class SettingPanel : public engine::Behaviour {
  public:
    /// The name of the persistent root whose localised labels a language change renews.
    static constexpr const char *kRootName = "DontDestroy";

    engine::Ref<engine::Slider> musicSlider, effectSlider, sensitivitySlider, ResolutionSlider;
    engine::Ref<engine::Dropdown> dropdown_Language;
    engine::Ref<engine::Text> AudioText;
    /// The music slider value last applied to the menu music.
    float LastAudioValue = 0.f;

    const char *TypeName() const override { return "SettingPanel"; }
    template <class F> void Fields(F &f) {
        f("musicSlider", musicSlider);
        f("effectSlider", effectSlider);
        f("sensitivitySlider", sensitivitySlider);
        f("ResolutionSlider", ResolutionSlider);
        f("dropdown_Language", dropdown_Language);
        f("AudioText", AudioText);
    }

    /// Puts the saved values on the sliders (volumes held within 0..1 on screen only).
    void InitSetting();
    void MusicValueChanged(float value);
    void EffectValueChanged(float value);
    void SensitivityValueChanged(float value);
    /// Saves the language of a dropdown entry and renews every localised label under the persistent root.
    void LanguageChanged(int index);
    /// Renews every localised label at or below the object named kRootName, inactive ones included.
    static void RelocaliseAll();

  protected:
    void Start() override;
    void Update() override;
};

} // namespace game
