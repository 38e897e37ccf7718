/*
 * Spins an image while the panel is enabled and hides the panel when a timed routine ends or
 * CloseMySelf is called.
 */
#include "game/foundation/panels/JuHuaPanel.h"

namespace game {

void JuHuaPanel::OnEnable() {
    // Identity rotation, so each showing starts from the same angle.
    if (JuHua)
        JuHua->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    StartCoroutine("waitToClosePanel", waitToClosePanel());
}

void JuHuaPanel::Update() {
    if (JuHua)
        JuHua->transform().Rotate(vector);
}

void JuHuaPanel::CloseMySelf() {
    // Ends the pending wait so that it does not outlive this showing.
    StopCoroutine("waitToClosePanel");
    gameObject().SetActive(false);
}

engine::Routine JuHuaPanel::waitToClosePanel() {
    co_await engine::WaitForSeconds(kCloseSeconds);
    gameObject().SetActive(false);
}

} // namespace game
