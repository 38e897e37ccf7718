// The stage scene's spawner: the level's ground animals, fish and companions, the score basis and the end actions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Light.h"
#include "game/foundation/core/EventCenter.h"
#include "game/stage/WaveEndActions.h"
#include "game/stage/WaveRideStreams.h"
#include "game/stage/WaveSpawner.h"

namespace game {

class BirdBase;

/// The spawner of the loaded stage scene, on the stage's root object beside the start point.
class WaveManager : public engine::Behaviour {
  public:
    /// Resource folder of animal models and templates.
    static constexpr const char *kModelUrl = "EnemyPrefab/My/";
    /// Skin of the fish that never leaps; never picked.
    static constexpr const char *kExcludedSkin = "黄貂鱼-skin";
    /// Draws of the pick loop before it gives up (a table that fits the level always succeeds far sooner).
    static constexpr int kMaxPickDraws = 10000;
    /// Placement attempts of one companion before it is left out.
    static constexpr int kMaxCompanionTries = 100;

    /// The spawner of the loaded stage scene.
    static engine::Ref<WaveManager> _instance;

    /// The stage's start point, anchor of all placement.
    engine::Ref<engine::Transform> playerPos;
    /// The level id read from the stage controller at start.
    int levelidChoose = 0;
    /// The score basis of the stage; 0 until the creatures are spawned.
    int sumAttack = 0;
    /// A little fish was picked; the next fish pick counts.
    bool islittle = false;
    /// The fish created last.
    engine::Ref<BirdBase> birdBase;
    /// The fish that wait to jump, in creation order; a fish leaves when it jumps and comes back when it falls in.
    std::vector<engine::Ref<BirdBase>> fishes;
    /// Per-fish flags kept for the fish's surface sensor.
    std::map<int, bool> fishISComesOut;
    /// Indices of dead fish.
    std::vector<int> deathFishIndex;
    /// The kill report: called with the value of each kill; installed by the stage display.
    std::function<void(int)> OnDeathEvent;
    /// Called once after spawning when set.
    std::function<void()> Event;
    /// Centre and half extents (x, z) of the ground area.
    engine::Ref<engine::Transform> ground;
    int sw = 0;
    int sh = 0;
    /// Box in which fish wander.
    engine::Ref<engine::GameObject> scenesize;
    /// The moving firing platform.
    engine::Ref<engine::Transform> boat;
    /// The scene's main light.
    engine::Ref<engine::Light> mainLight;
    /// The sky, hidden when a stage is left.
    engine::Ref<engine::GameObject> sky;
    /// Culling mask of the scene camera when the spawner was enabled.
    int camcullmask = -1;
    /// Root of animal resources.
    std::string modelurl;

    // Jumping fish.
    /// Fish may jump (from Play until the stage is left).
    bool isFishComeOut = false;
    /// Seconds of game time to the next jump.
    float fishComeOutTime = 1.f;
    /// The fish that jumped last.
    engine::Ref<BirdBase> tempFish;
    /// Parent of the fish holders that have jumped.
    engine::Ref<engine::Transform> fishParant;
    /// Markers (local positions under the fish parent) bounding a jump's start and the point it leaps toward.
    engine::Ref<engine::Transform> fishComesOutLeft1, fishComesOutRight1, fishComesOutLeft2, fishComesOutRight2;
    engine::Ref<engine::Transform> fishComesOutBotton, fishComesOutBotton2, fishComesOutUp, fishComesOutUp2;
    /// Marker moved to the point a fish leaps toward.
    engine::Ref<engine::Transform> fishComeOutLookAt;

    // Ride targets.
    /// Ride targets spawned around the duck anchor (ducks, parachute targets, balloons, barrels).
    std::vector<engine::Ref<engine::GameObject>> spwanedDuck;
    /// A hummingbird burst runs.
    bool loadFlyAnimal = false;
    /// Raised when a speedboat, parachute-target or balloon burst is asked for.
    bool loadkuaiting = false;
    bool isLoadNangua = false;
    bool isLoadqiqiu = false;

    const char *TypeName() const override { return "WaveManager"; }

    /// One jump step: when the countdown has run out, a waiting fish leaps out of the river.
    void FishComeOutStep(float dt);

    // Ride bursts; each starter begins one routine on the spawner and returns at once.
    /// Local placement of the fly area on the boat.
    static constexpr engine::Vector3 kFlyAreaPosition{-30.599998f, 15.6f, 33.9f};
    static constexpr engine::Vector3 kFlyAreaScale{29.1f, 19.f, 66.7f};
    /// Local position of the duck anchor on the boat: over the left half of the river, near enough ahead that what
    /// is put around it lives until the boat has passed it (a target farther than 150 from the boat is taken back).
    static constexpr engine::Vector3 kDuckAnchorPosition{-4.f, 0.f, 130.f};
    /// Waves of the endless duck and barrel streams.
    static constexpr int kStreamWaves = 10000;
    /// Puts the fly area on the boat.
    void SetFlyAnimalArea(engine::Transform *t);
    /// Puts the duck anchor on the boat.
    void SetDuckAnimalArea(engine::Transform *t);
    /// The endless duck waves.
    void LoadDuck();
    /// The endless barrel waves.
    void LoadTongzi();
    /// A burst of pumpkins and crates under parachutes.
    void LoadQIQIU();
    /// A burst of balloons.
    void LoadQIQIU2();
    /// A burst of hummingbirds.
    void LoadFlyAnimal();
    /// One drone with its board.
    void Loadwurenji();
    /// One target speedboat.
    void LoadDirenkuaiting();
    /// One speedboat with a table of bottles.
    void LoadDirenkuaiting_jiuping();

    /// Called once by the start point: spawns the level's creatures around `pos`.
    void M_Start(engine::Transform *pos);
    /// Creates the stage's creatures and sets sumAttack.
    void InstanceEnemy();
    /// The direct children that carry target facts (ground animals and companions).
    std::vector<engine::GameObject *> GetAllEnemy() const;
    /// Deactivates every creature of the stage.
    void DisableAnimals();
    /// Sets a fish's come-out flag.
    void SetFishComesOutState(int fishindex, bool istrue) { fishISComesOut[fishindex] = istrue; }
    /// Forgets a dead fish's flag.
    void RemoveDeathFish(int fishindex) { fishISComesOut.erase(fishindex); }
    /// Kept for the menu's tab buttons; nothing to do.
    void NotRenderScene() {}
    void DoRenderScene() {}
    void ChangeWeather(int) {}
    /// The stage-ending action of main animals and fish whose attack landed.
    void MainEndAction();
    /// The stage-ending action of companions whose attack landed.
    void CompanionEndAction();
    /// The names of the scene fields this spawner's scene leaves empty (start point, ground, boat, sky, main light).
    std::vector<std::string> MissingReferences() const;

    template <class F> void Fields(F &f) {
        f("ground", ground);
        f("sw", sw);
        f("sh", sh);
        f("scenesize", scenesize);
        f("boat", boat);
        f("mainLight", mainLight);
        f("sky", sky);
        f("fishParant", fishParant);
        f("fishComesOutLeft1", fishComesOutLeft1);
        f("fishComesOutRight1", fishComesOutRight1);
        f("fishComesOutLeft2", fishComesOutLeft2);
        f("fishComesOutRight2", fishComesOutRight2);
        f("fishComesOutBotton", fishComesOutBotton);
        f("fishComesOutBotton2", fishComesOutBotton2);
        f("fishComesOutUp", fishComesOutUp);
        f("fishComesOutUp2", fishComesOutUp2);
        f("fishComeOutLookAt", fishComeOutLookAt);
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    /// The listener of the event that asks for a hummingbird burst.
    CallBack<> FlyAnimalListener();

    WaveSpawner spawner_{*this};
    WaveRideStreams rides_{*this};
    WaveEndActions endActions_{*this};
};

} // namespace game
