/*
 * Drives a health bar that starts hidden. Start finds the camera and the fill image, SetBlood
 * stores and draws the ratio, and Open turns the bar towards the camera before showing it.
 */
#include "game/stage/MyBloodUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

void MyBloodUI::Start() {
    if (auto *cam = engine::GameObject::Find("SceneCamera"))
        playerPos = &cam->transform();
    gameObject().SetLayer(0);
    engine::Transform &self = transform();
    if (self.childCount() > 0) {
        engine::Transform &background = self.GetChild(0);
        if (auto *g = background.GetComponent<engine::Graphic>())
            g->color.a = kBackgroundAlpha;
        if (!HealthBar && background.childCount() > 0)
            HealthBar = background.GetChild(0).GetComponent<engine::Image>();
    }
    if (HealthBar)
        HealthBar->color = kFillColor;
    Close();
}

void MyBloodUI::SetBlood(float ratio) {
    // A fill image holds its amount within [0, 1].
    fillAmount_ = std::clamp(ratio, 0.f, 1.f);
    // The ratio is kept even without an image, so fillAmount() still answers.
    if (HealthBar)
        HealthBar->SetFillAmount(fillAmount_);
}

void MyBloodUI::Open() {
    // The parent is turned once per opening and does not follow the camera afterwards.
    if (auto *parent = transform().parent(); parent && playerPos)
        parent->LookAt(playerPos->position());
    gameObject().SetActive(true);
}

void MyBloodUI::Close() { gameObject().SetActive(false); }

} // namespace game
