/*
 * Templates are loaded by kind, one panel per kind is made from them and reused, and a stack
 * orders the open ones. PushPanel pauses the front panel and enters the new one, while PopPanel
 * and RemovePanel exit a panel and resume the one they uncover. Each of the three first drops
 * entries whose panel was destroyed, since the code after that dereferences entries untested.
 * PushTips works outside the stack, so it pauses nothing.
 */
#include "game/foundation/panels/UIManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/core/AssetManager.h"
#include "game/foundation/save/GameDefines.h"

namespace game {

engine::Transform *UIManager::CanvasTransform() {
    // The search runs again when the cached node has been destroyed, not only on first use.
    if (!canvasTransform_) {
        if (engine::GameObject *node = engine::GameObject::Find(kCanvasPath))
            canvasTransform_ = &node->transform();
    }
    return canvasTransform_.Get();
}

void UIManager::SetDic(UIPanelType kind) {
    // The test is for the key, not the value, so a load that found nothing is not tried again.
    if (panelObjDict.count(kind))
        return;
    const std::string path = std::string(GameDefines::PREFAB_DIRECTORY_UI) + UIPanelTypeName(kind);
    panelObjDict[kind] = AssetManager::LoadAssetsFormResource<engine::GameObject>(path);
}

UIBase *UIManager::GetUI(UIPanelType kind) const {
    auto it = panelDict.find(kind);
    return it == panelDict.end() ? nullptr : it->second.Get();
}

UIBase *UIManager::GetPanel(UIPanelType kind) {
    if (UIBase *panel = GetUI(kind))
        return panel;
    SetDic(kind);
    engine::GameObject *tmpl = panelObjDict[kind].Get();
    if (!tmpl) {
        engine::Debug::LogErrorf("UIManager: no panel template \"{}{}\"", GameDefines::PREFAB_DIRECTORY_UI,
                                 UIPanelTypeName(kind));
        return nullptr;
    }
    engine::Transform *parent = CanvasTransform();
    if (!parent)
        engine::Debug::LogErrorf("UIManager: the scene has no \"{}\"; the panel is placed at the root", kCanvasPath);
    engine::GameObject &copy = engine::Instantiate(*tmpl, parent, false);
    UIBase *panel = copy.GetComponent<UIBase>();
    if (!panel) {
        engine::Debug::LogErrorf("UIManager: the template \"{}{}\" has no panel component",
                                 GameDefines::PREFAB_DIRECTORY_UI, UIPanelTypeName(kind));
        // The copy was never recorded in panelDict, so if it stayed, every further request would
        // leave one more in the scene.
        engine::Object::Destroy(&copy);
        return nullptr;
    }
    panelDict[kind] = panel;
    return panel;
}

UIBase *UIManager::PushPanel(UIPanelType kind) {
    SetDic(kind);
    // This comes before OnPause, because a front panel paused for a missing template would have
    // nothing above it whose closing could resume it.
    if (!GetUI(kind) && !panelObjDict[kind]) {
        GetPanel(kind); // reports the missing template; the open panels stay as they are
        return nullptr;
    }
    std::erase_if(panelStack, [](const engine::Ref<UIBase> &p) { return !p; });
    if (!panelStack.empty())
        panelStack.back()->OnPause();
    UIBase *panel = GetPanel(kind);
    if (!panel)
        return nullptr;
    panel->gameObject().SetActive(true);
    panel->transform().SetAsLastSibling();
    // The new stack entry does not exist yet, so code in OnEnter still finds the former front
    // panel at the back of the stack.
    panel->OnEnter();
    panelStack.emplace_back(panel);
    return panel;
}

void UIManager::PopPanel(const std::string &name) {
    std::erase_if(panelStack, [](const engine::Ref<UIBase> &p) { return !p; });
    // The name compared is that of the object, such as "RankPanel(Clone)"; the bare kind name
    // "RankPanel" would not match.
    if (panelStack.empty() || panelStack.back()->gameObject().name() != name)
        return;
    engine::Ref<UIBase> top = panelStack.back();
    // The entry goes before OnExit runs, so code called from there already sees the panel below as
    // the front one.
    panelStack.pop_back();
    top->OnExit();
    if (!panelStack.empty())
        panelStack.back()->OnResume();
}

bool UIManager::RemovePanel(const std::string &name) {
    std::erase_if(panelStack, [](const engine::Ref<UIBase> &p) { return !p; });
    auto it = std::find_if(panelStack.begin(), panelStack.end(),
                           [&](const engine::Ref<UIBase> &p) { return p->gameObject().name() == name; });
    if (it == panelStack.end())
        return false;
    // The reference and the front test are taken before the erase, which invalidates the iterator.
    // With A, B and C open, removing B only exits B, while removing C also resumes B.
    engine::Ref<UIBase> panel = *it;
    const bool wasFront = std::next(it) == panelStack.end();
    panelStack.erase(it);
    panel->OnExit();
    if (wasFront && !panelStack.empty())
        panelStack.back()->OnResume();
    return true;
}

UIBase *UIManager::PushTips(UIPanelType kind, bool once) {
    SetDic(kind);
    UIBase *panel = GetPanel(kind);
    if (!panel)
        return nullptr;
    panel->gameObject().SetActive(true);
    // With once set, the panel is made and activated but its OnEnter is not run.
    if (!once)
        panel->OnEnter();
    return panel;
}

void UIManager::ShowTimesTip(engine::GameObject &obj) {
    obj.transform().SetParent(CanvasTransform(), true);
    obj.transform().SetLocalPosition(engine::Vector3(0.f));
    obj.transform().SetAsLastSibling();
    obj.SetActive(true);
}

} // namespace game
