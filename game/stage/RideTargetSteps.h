// Steps shared by the boat-ride targets: stuck-bullet clean-up, the far recycle, the shot tumble, the parking
// after death, the destination marker of the flying kinds and the awards read from the score basis.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace game {

class BirdBase;

/// Helpers of the ride targets (`DuckAnimal`, `FlyAnimal`, `Wurenji`, the speedboats, `Qiqiu`, `Qiqiu2`, `Tongzi`).
namespace ridetarget {

/// Distance to the boat beyond which a floating target is taken back.
constexpr float kFarFromBoat = 150.f;
/// Game seconds between the far recycle and the return to the pool.
constexpr float kFarReturnDelay = 0.1f;
/// Forward speed drawn at set-up and at the far recycle: an integer in [2, 5).
constexpr int kSwimSpeedMin = 2, kSwimSpeedMax = 5;
/// Where a shot target is parked until it is reused.
const engine::Vector3 kParkPosition{1000.f, -0.25f, 0.f};
/// Forward speed of a shot target while it falls.
constexpr float kShotSpeed = 0.5f;
/// Distance ahead of the boat of a flying target's destination.
constexpr float kMarkerAhead = 150.f;
/// Distance at which a flying target has reached its destination.
constexpr float kArriveDistance = 0.5f;
/// Range of the local z a flying target is put back to at a new leg.
constexpr float kLegStartZMin = -0.6f, kLegStartZMax = -0.5f;

/// The spawner's boat, or none outside a ride stage.
engine::Transform *Boat();
/// The spawner's score basis (0 without a spawner).
int SumAttack();
/// ceil(sumAttack x share), computed in single precision.
int Award(float share);
/// `label`, a line feed and ceil(sumAttack x share): a target's information text.
std::string Info(const std::string &label, float share);

/// Destroys the stuck bullet `sword` when there is one and removes the target's rigid body when it has one.
void DestroySword(BirdBase &target);
/// Destroys every object of the list that still exists and clears it.
void DestroyAll(std::vector<engine::Ref<engine::GameObject>> &objects);
/// When the target is farther than 150 from the boat: returned to the pool after 0.1 s, a new forward speed, the
/// stuck bullet gone and the local rotation zeroed. True when it did so.
bool FarRecycle(BirdBase &target);

/// The shot fall: slow forward speed, dead, a rigid body pushed down and a 1 s roll of the local rotation.
void Tumble(BirdBase &target);
/// Ends the death of a floating target: alive again and moved to the parking position, where the far recycle takes
/// it back.
void Park(BirdBase &target);
/// Ends the death of a target that rides under others: alive again, under the stage controller at the parking
/// position, and back in the pool at once.
void ParkAndReturn(BirdBase &target);

/// Set-up shared by the floating kinds: the stuck bullet gone, a new forward speed, moving and alive.
void StartFloating(BirdBase &target);
/// Moves the target forward by its speed for this frame.
void MoveForward(BirdBase &target, float dt);
/// Sends a parachute off by (0, 5, 6) x the target's speed per second along the parachute's own axes.
void FlyChute(const BirdBase &target, engine::GameObject *parachute, float dt);
/// A floating kind's death: slow and dead until the delayed "Wait2Huishou" `delay` seconds later.
void HaltAndParkLater(BirdBase &target, float delay);
/// The delayed end of a floating kind's death: parked and its stuck bullet destroyed, only in the lease it was shot in.
void ParkAfterHalt(BirdBase &target);
/// Balloon and barrel each frame: forward, the local height `height`, then the far recycle; nothing while dead.
void BobStep(BirdBase &target, bool isMove, float height);

/// Makes the destination marker of a new leg: an empty object at the target that then rides with the boat. The
/// marker of the previous life is destroyed.
engine::GameObject &NewMarker(BirdBase &target, engine::Ref<engine::GameObject> &marker);
/// Puts the marker 150 ahead of the boat at its own x and y (in the boat's frame) and gives its world position;
/// without a marker, the target's position.
engine::Vector3 MarkerAhead(BirdBase &target, engine::GameObject *marker);
/// Sets the target's destination and moves the marker there.
void SetDestination(BirdBase &target, engine::GameObject *marker, engine::Vector3 point);
/// Puts the target back to the near end of its leg: a local z drawn in [-0.6, -0.5], x and y kept.
void RestartLeg(BirdBase &target);
/// True when the marker is nearer to the target than `reach` (0.5 unless the target bobs off its track).
bool Arrived(const BirdBase &target, const engine::GameObject *marker, float reach = kArriveDistance);
/// Set-up of a one-leg flight (drone, speedboats): the stuck bullet gone, the count cleared, a new marker 150
/// ahead of the boat as the destination, and the target back to the leg's start.
void StartOneLeg(BirdBase &target, engine::Ref<engine::GameObject> &marker, int &arrivals);
/// At the first arrival (within `reach`) of a one-leg flight: the target back in the pool at once, the count cleared
/// and its stuck bullets destroyed. True when it arrived so.
bool EndOneLeg(BirdBase &target, const engine::GameObject *marker, int &arrivals, float reach = kArriveDistance);
/// Turns the target at once toward the marker through its aim marker.
void FaceMarker(BirdBase &target, const engine::GameObject *marker);

/// Gives the first material of the target's mesh renderer an opaque random colour.
void RandomTint(engine::GameObject &target);

} // namespace ridetarget
} // namespace game
