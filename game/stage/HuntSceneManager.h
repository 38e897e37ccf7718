// The river track: lays river and background segments ahead of the boat as it moves.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Segments of river and background laid ahead of the boat of a river stage, one step per segment length.
class HuntSceneManager : public engine::Behaviour {
  public:
    /// Background copies laid when the track starts.
    static constexpr int kStartBackgrounds = 4;
    /// Background segments laid ahead of the river segment.
    static constexpr int kBackgroundLead = 3;
    /// Sideways jitter of background segments.
    static constexpr float kBackgroundJitter = 0.3f;
    /// Chances in 100: a crate burst (always), a balloon burst, and the draw above which a boat burst is the bottle
    /// boat's.
    static constexpr int kCrateChance = 100;
    static constexpr int kBalloonChance = 70;
    static constexpr int kBottleBoatAbove = 30;

    /// The moving rig.
    engine::Ref<engine::Transform> boat;
    /// Templates of a river segment and of a background segment.
    engine::Ref<engine::GameObject> senceModle, senceModle1;
    /// The river and background segments already in the scene.
    engine::Ref<engine::GameObject> startSenceObj, startSenceObj1;
    /// World position of the start segment; its z is the track origin.
    engine::Vector3 startSenceObjPos{0.f};
    /// River segments behind, under and ahead of the boat.
    engine::Ref<engine::GameObject> lastSenceObject, currentSenceObject, NextSenceObject;
    /// Background segments behind, under and ahead of the boat.
    engine::Ref<engine::GameObject> lastSenceObject1, currentSenceObject1, NextSenceObject1;
    /// Segment length along z.
    float senceWeigth = 126.17f;
    /// Segment steps taken.
    int senceModelIndex = 0;
    /// Background copies laid at start.
    int bgsenceModelIndex = 0;
    /// Background segments kept for later removal.
    std::vector<engine::Ref<engine::GameObject>> bg;
    /// Additions to bg since the last removal.
    int backGroundCounter = 0;
    /// When true the track does nothing.
    bool isArrateAtLoadPoint = false;

    const char *TypeName() const override { return "HuntSceneManager"; }

    template <class F> void Fields(F &f) {
        f("boat", boat);
        f("senceModle", senceModle);
        f("senceModle1", senceModle1);
        f("startSenceObj", startSenceObj);
        f("startSenceObj1", startSenceObj1);
        f("senceWeigth", senceWeigth);
    }

    void Start() override;
    void Update() override;

  private:
    engine::GameObject *Lay(const engine::Ref<engine::GameObject> &templ, engine::Vector3 at);
    void Step();
    /// The ride bursts of segment step `m` (> 1), by the flags of the current level row.
    void LoadBursts(int m);
};

} // namespace game
