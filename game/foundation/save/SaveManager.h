// Keeps the save file: writes the default record at the first launch and the whole record on quit and focus changes.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class SaveData;

/// The save manager, a component of the first scene kept across scene loads.
class SaveManager : public engine::Behaviour {
  public:
    /// While true, Save writes nothing until the next launch (set by the cheat panel's clear-data action, and when an
    /// unreadable save could not be kept aside).
    static bool donsave;

    /// Writes the live record unless donsave is set; a failed write is logged and the previous file stays.
    static void Save();
    /// Makes a record live: the save file's, or the default record when the file is missing or unreadable (an
    /// unreadable file is kept aside under a new name first). Never leaves the game without a record.
    static SaveData &LoadLiveRecord();

    template <class F> void Fields(F &) {}

    /// Runs before the other components of the first scene.
    int ExecutionOrder() const override { return -100; }
    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focused) override;
};

} // namespace game
