// The 32 named layers and masks over them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Layer names (index 0 to 31) and bit masks over layers.
class LayerMask {
  public:
    /// Number of layers.
    static constexpr int kCount = 32;
    /// Index of the layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of a layer, empty for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    /// Names a layer at run time (index 0 to 31; others are logged and ignored).
    static void SetLayerName(int layer, std::string name);
    /// Bit mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    /// Bit mask of the named layers; unknown names are skipped.
    template <class... N> static int GetMask(const N &...names) { return GetMask({std::string_view(names)...}); }
    /// Restores the default names ("Default"=0, "TransparentFX"=1, "Ignore Raycast"=2, "Water"=4, "UI"=5).
    static void ResetNames();
};

} // namespace engine
