// Editor-time folder and file paths of the data-building tools; kept alive across scene loads.
#pragma once
#include "engine/core/Behaviour.h"
#include <string>

namespace game {

/// Paths of the data tools.
class Appinfo : public engine::Behaviour {
  public:
    /// Folders and files the tools read and write.
    std::string dataPath, excelPath, outPath;

    /// Fields as stored in scenes.
    template <class F> void Fields(F &f) {
        f("dataPath", dataPath);
        f("excelPath", excelPath);
        f("outPath", outPath);
    }

    /// Clears the cached instance and gives none.
    static Appinfo *Get();
    /// Marks its object to survive scene loads.
    void Start() override;
};

} // namespace game
