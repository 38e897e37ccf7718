/*
 * Gives a body its night-vision look in two steps: copy the loaded template so that setting a
 * texture leaves the shared resource unchanged, then hand the copy to the renderer. A null from
 * MakeMaterial makes Wear do nothing.
 */
#include "game/stage/NightVisionLook.h"

#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

namespace game::nightvision {

std::shared_ptr<engine::Material> MakeMaterial(const std::shared_ptr<engine::Material> &normal) {
    auto source = engine::Resources::Load<engine::Material>(kMaterial);
    if (!source)
        return nullptr;
    auto made = std::make_shared<engine::Material>(*source);
    if (normal)
        made->SetTexture("_Albedo", normal->GetTexture("_MainTex"));
    return made;
}

void Wear(engine::GameObject *body, const std::shared_ptr<engine::Material> &material) {
    if (!body || !material)
        return;
    if (auto *r = body->GetComponent<engine::Renderer>())
        r->SetSharedMaterial(material);
}

} // namespace game::nightvision
