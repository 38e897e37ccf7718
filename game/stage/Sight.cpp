#include "game/stage/Sight.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {

using engine::Vector2;

const engine::Color kArmColor{1.f, 1.f, 1.f, 0.95f};
const engine::Color kOutline{0.f, 0.f, 0.f, 0.55f};
const engine::Color kDotColor{1.f, 0.25f, 0.2f, 1.f};
const engine::Color kReticle{0.02f, 0.02f, 0.02f, 0.9f};
const engine::Color kBlack{0.f, 0.f, 0.f, 1.f};
constexpr const char *kLensTexture = "Textures/UI/scope";
// Reticle: thin hairlines through the middle, thick posts on the outer part of the lens (share of its radius).
constexpr float kHairline = 2.f;
constexpr float kPost = 7.f;
constexpr float kPostStart = 0.55f;

engine::RectTransform &Piece(const char *name, engine::Transform &parent, const Vector2 &anchorMin,
                             const Vector2 &anchorMax, const Vector2 &position, const Vector2 &size) {
    engine::GameObject &go = engine::GameObject::Create(name, &parent);
    go.SetLayer(parent.gameObject().layer());
    auto &rect = go.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(Vector2(0.5f));
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::Image &Paint(engine::RectTransform &rect, const engine::Color &color, const char *texture = nullptr) {
    auto &image = rect.gameObject().AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
    if (texture)
        image.sprite.texture = texture;
    return image;
}

/// A bar of the crosshair with a dark rim, so it reads on sky and on grass.
void Arm(engine::Transform &parent, const char *name, const Vector2 &position, const Vector2 &size) {
    Paint(Piece(name, parent, Vector2(0.5f), Vector2(0.5f), position, size + Vector2(2.f)), kOutline);
    Paint(Piece(name, parent, Vector2(0.5f), Vector2(0.5f), position, size), kArmColor);
}

} // namespace

bool Sight::Scoped(const WeaponScript &weapon) {
    return weapon.weaponType == WeaponType::SR && weapon.isReadyToAimbeFire;
}

void Sight::Awake() { Build(); }

void Sight::Build() {
    // First in the display's body, so every counter and button draws over the sight and it shows and hides with
    // the body; the body is a point in the middle of the screen, so the sight takes the screen's size itself.
    engine::Transform *body = Body();
    root_ = &Piece("Sight", body ? *body : transform(), Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(0.f));
    root_->SetAsFirstSibling();

    engine::RectTransform &scopeRect = Piece("Scope", *root_, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f));
    scope = &scopeRect.gameObject();
    lens_ = &Piece("Lens", scopeRect, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(100.f));
    Paint(*lens_, engine::Color::white, kLensTexture);
    const char *sideNames[4] = {"Left", "Right", "Bottom", "Top"};
    for (int i = 0; i < 4; ++i) {
        sides_[i] = &Piece(sideNames[i], scopeRect, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(0.f));
        Paint(*sides_[i], kBlack);
    }
    // The reticle is laid out in shares of the lens, so it follows the lens's size.
    auto line = [&](const char *name, const Vector2 &min, const Vector2 &max, const Vector2 &size) {
        Paint(Piece(name, *lens_, min, max, Vector2(0.f), size), kReticle);
    };
    line("HairH", Vector2(0.f, 0.5f), Vector2(1.f, 0.5f), Vector2(0.f, kHairline));
    line("HairV", Vector2(0.5f, 0.f), Vector2(0.5f, 1.f), Vector2(kHairline, 0.f));
    const float a = 0.5f * (1.f - kPostStart);
    line("PostL", Vector2(0.f, 0.5f), Vector2(a, 0.5f), Vector2(0.f, kPost));
    line("PostR", Vector2(1.f - a, 0.5f), Vector2(1.f, 0.5f), Vector2(0.f, kPost));
    line("PostB", Vector2(0.5f, 0.f), Vector2(0.5f, a), Vector2(kPost, 0.f));
    Paint(Piece("Dot", *lens_, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(5.f)), kDotColor);
    scope->SetActive(false);

    engine::RectTransform &cross = Piece("Crosshair", *root_, Vector2(0.f), Vector2(0.f), Vector2(0.f), Vector2(0.f));
    crosshair = &cross.gameObject();
    const float off = kArmGap + kArmLength * 0.5f;
    Arm(cross, "Left", Vector2(-off, 0.f), Vector2(kArmLength, kArmWidth));
    Arm(cross, "Right", Vector2(off, 0.f), Vector2(kArmLength, kArmWidth));
    Arm(cross, "Down", Vector2(0.f, -off), Vector2(kArmWidth, kArmLength));
    Arm(cross, "Up", Vector2(0.f, off), Vector2(kArmWidth, kArmLength));
    Paint(Piece("Dot", cross, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(5.f)), kOutline);
    Paint(Piece("Dot", cross, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(3.f)), kDotColor);
    crosshair->SetActive(false);
}

engine::Transform *Sight::Body() const {
    engine::Transform &root = transform();
    if (root.childCount() == 0 || root.GetChild(0).childCount() == 0)
        return nullptr;
    return &root.GetChild(0).GetChild(0);
}

void Sight::LayOutScope() {
    const engine::Rect area = root_->rect();
    const float d = std::min(area.width, area.height) * kLensShare;
    lens_->SetSizeDelta(Vector2(d));
    // Black round the lens out to the screen's edges (a pixel of overlap hides seams).
    const float sideW = std::max(0.f, (area.width - d) * 0.5f) + 1.f;
    const float sideH = std::max(0.f, (area.height - d) * 0.5f) + 1.f;
    const float ox = (d + sideW) * 0.5f - 0.5f, oy = (d + sideH) * 0.5f - 0.5f;
    sides_[0]->SetSizeDelta(Vector2(sideW, area.height + 2.f));
    sides_[0]->SetAnchoredPosition(Vector2(-ox, 0.f));
    sides_[1]->SetSizeDelta(Vector2(sideW, area.height + 2.f));
    sides_[1]->SetAnchoredPosition(Vector2(ox, 0.f));
    sides_[2]->SetSizeDelta(Vector2(d, sideH));
    sides_[2]->SetAnchoredPosition(Vector2(0.f, -oy));
    sides_[3]->SetSizeDelta(Vector2(d, sideH));
    sides_[3]->SetAnchoredPosition(Vector2(0.f, oy));
}

void Sight::LateUpdate() {
    if (!root_ || !crosshair || !scope)
        return;
    // The sight covers the whole screen whatever scale the layers above it have.
    if (auto *screen = dynamic_cast<engine::RectTransform *>(&transform())) {
        const engine::Vector3 own = screen->lossyScale(), inner = root_->parent()->lossyScale();
        const float sx = inner.x != 0.f ? own.x / inner.x : 1.f, sy = inner.y != 0.f ? own.y / inner.y : 1.f;
        root_->SetSizeDelta(Vector2(screen->rect().width * sx, screen->rect().height * sy));
    }
    WeaponScript *weapon = nullptr;
    if (GameManager::HasInstance()) {
        GameManager &gm = GameManager::Instance();
        if (gm.gameState == GameState::Battle && gm.cameraControl && gm.cameraControl->enabled())
            weapon = gm.nowWeapon.Get();
    }
    const bool scoped = weapon && Scoped(*weapon);
    scope->SetActive(scoped);
    crosshair->SetActive(weapon && !scoped);
    if (scoped)
        LayOutScope();
    if (weapon && !scoped) {
        // Interface world space is screen space, so the aim point in screen pixels is where the crosshair goes.
        const engine::Vector3 at = weapon->AimScreenPoint();
        crosshair->transform().SetPosition(engine::Vector3(at.x, at.y, 0.f));
    }
}

} // namespace game
