// The link the game was opened with: reported once to analytics per distinct link, and remembered in the saved
// record so the same link arriving again (in this run or a later one) is not reported twice.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

/// A component of the first scene; its object survives scene loads. The platform's deep-link plugin answers its
/// request with the named message "ReceiveURI" (the link) to this object.
class DeepLink : public engine::Behaviour {
  public:
    /// Longest link kept and reported, in bytes (cut at a character boundary).
    static constexpr std::size_t kMaxLinkBytes = 2048;

    const char *TypeName() const override { return "DeepLink"; }
    template <class F> void Fields(F &) {}
    void Awake() override;
    void Start() override;

    /// The plugin's answer.
    void ReceiveURI(const std::string &link);
    /// The link cut to kMaxLinkBytes without splitting a UTF-8 character.
    static std::string Capped(const std::string &link);
};

} // namespace game
