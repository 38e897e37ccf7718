// A marker component with no observable behaviour.
#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// Does nothing; kept for scene content that carries it.
class CaptureMarker : public engine::Behaviour {};

} // namespace game
