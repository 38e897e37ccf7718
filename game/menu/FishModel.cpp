/*
 * Builds a fish for display from the resources its table row names: it copies the model under the
 * holder, optionally strips the copy's outer object, then adds the swim animation and the material
 * settings. A missing model ends the work with an empty result, while a missing clip or texture
 * still leaves a visible fish.
 */
#include "game/menu/FishModel.h"

#include <fmt/format.h>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"

namespace game::menu {

namespace {

// Looks the shader up by name first, so it is registered once and later models share it.
std::shared_ptr<engine::Shader> FishShader() {
    if (auto found = engine::Shader::Find("toutie"))
        return found;
    engine::Shader::Description d;
    d.textureProperties = {"_Albedo", "_MainTex"};
    return engine::Shader::Register("toutie", d);
}

} // namespace

std::string FishFolder(const MyEnemyData &row) { return "EnemyPrefab/My/fish/" + row.name + "/"; }

// "a.b.png" gives "a", and a name without a dot comes back whole.
std::string Stem(const std::string &file) { return file.substr(0, file.find('.')); }

FishModel LoadFishModel(const MyEnemyData &row, engine::GameObject &holder, bool unwrap,
                        const std::shared_ptr<engine::AnimatorController> &controller, float highlight,
                        engine::GameObject *animatorOn) {
    FishModel out;
    const std::string folder = FishFolder(row);
    auto templ = engine::Resources::Load<engine::GameObject>(folder + Stem(row.skin));
    if (!templ) {
        engine::Debug::LogError(fmt::format("Aquarium: no model \"{}\" for {}", folder + Stem(row.skin), row.name));
        return out;
    }
    engine::GameObject &copy = engine::Instantiate(*templ, &holder.transform());
    // Found before the unwrapping, because afterwards the mesh may no longer be under the copy.
    engine::SkinnedMeshRenderer *skin = copy.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (unwrap) {
        // Index 0 is right both times: moving the first child away makes the second one the new
        // first.
        for (int n = 0; n < 2 && copy.transform().childCount() > 0; ++n)
            copy.transform().GetChild(0).SetParent(&holder.transform(), false);
        // Detached and hidden first, so the holder is rid of the copy even if destruction takes
        // effect later. In this mode out.model stays null on success too, so callers can't use it
        // as a test.
        copy.transform().SetParent(nullptr, false);
        copy.SetActive(false);
        engine::Object::Destroy(&copy);
    } else {
        out.model = &copy;
    }

    // Without animatorOn a kept model carries the animator itself; the holder gets it just when
    // the copy was unwrapped.
    engine::GameObject &target = animatorOn ? *animatorOn : (out.model ? *out.model : holder);
    auto clip = engine::Resources::Load<engine::AnimationClip>(folder + Stem(row.swim));
    if (!clip)
        engine::Debug::LogError(fmt::format("Aquarium: no swim clip \"{}\"", folder + Stem(row.swim)));
    if (controller) {
        // The clips go into an override made for this model, so the controller passed in can be
        // shared between animals.
        auto overrides = std::make_shared<engine::AnimatorOverrideController>(controller);
        overrides->SetClip("1", clip);
        overrides->SetClip("2", clip);
        engine::Animator *a = target.GetComponent<engine::Animator>();
        if (!a)
            a = &target.AddComponent<engine::Animator>();
        a->SetController(controller);
        a->SetOverrideController(overrides);
        out.animator = a;
    }
    if (skin) {
        if (auto mat = skin->material()) {
            mat->SetShader(FishShader());
            if (auto tex = engine::Resources::Load<engine::Texture>(folder + Stem(row.img)))
                mat->SetTexture("_Albedo", tex);
            mat->SetFloat("_jinshudu", -0.2f);
            mat->SetFloat("_gaoguangdu", highlight);
            mat->SetFloat("_tietuliangdu", 1.3f);
        }
    }
    return out;
}

} // namespace game::menu
