/*
 * Numbers textures from an atomic counter, so ids stay distinct across threads.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture() : id_(g_nextTextureId++) {}

} // namespace engine
