/*
 * Keeps one process-wide table of 32 layer names and converts between names, indices and bit
 * masks. The table is filled with defaults on first use, and a rename affects later lookups but
 * not masks already computed.
 */
#include "engine/core/LayerMask.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::kCount> DefaultNames() {
    std::array<std::string, LayerMask::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerMask::kCount> &Names() {
    static std::array<std::string, LayerMask::kCount> names = DefaultNames();
    return names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    auto &names = Names();
    for (int i = 0; i < kCount; ++i) {
        // If two layers share a name, the lower index wins.
        if (names[i] == name)
            return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount)
        return {};
    return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Debug::LogErrorf("LayerMask: layer index {} is outside 0..31", layer);
        return;
    }
    Names()[layer] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        // "Default" and "UI" at indices 0 and 5 give 1 | 32 = 33.
        if (layer >= 0)
            mask |= 1 << layer;
    }
    return mask;
}

void LayerMask::ResetNames() { Names() = DefaultNames(); }

} // namespace engine
