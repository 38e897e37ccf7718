// What the foundation asks of the stage controller, which lives in the stage library above it.
#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

/// The stage controller as the sound service and the effects see it; the controller registers itself when it wakes
/// and clears itself when it is destroyed.
class IStageController {
  public:
    virtual ~IStageController() = default;
    /// The controller's own transform: it outlives every stage scene and holds the effect holder.
    virtual engine::Transform &ControllerTransform() = 0;
    /// Notes a positional sound carrier (once) so that every way out of a stage hands it back to the controller.
    virtual void KeepVoiceCarrier(engine::GameObject &carrier) = 0;
};

/// The stage controller when one is awake in the loaded scenes; null otherwise. Never makes one.
IStageController *FindStageController();
/// Called by the controller when it wakes and when it is destroyed.
void RegisterStageController(IStageController &controller);
void ClearStageController(IStageController &controller);

} // namespace game
