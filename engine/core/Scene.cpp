/*
 * Creates scenes, numbering them from one shared counter.
 */
#include "engine/core/Scene.h"

namespace engine {
namespace {
int nextSceneHandle = 1;
} // namespace

Scene::Scene(std::string name, bool persistent)
    : name_(std::move(name)), handle_(nextSceneHandle++), persistent_(persistent) {}

// Destroys no root objects, since roots_ holds raw pointers.
Scene::~Scene() = default;

} // namespace engine
