// The pop-up framework: one panel per kind made from its template, the stack of open pop-ups and the toast.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/core/MonoSingleton.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/panels/UIPanelType.h"
#include <map>
#include <string>
#include <vector>

namespace game {

/// Creates panels under "UICanvas/bg/PopPanel", keeps the pop-up stack and tells panels when they come to the
/// front, are covered, uncovered or closed.
class UIManager : public MonoSingleton<UIManager> {
  public:
    /// Scene path of the node every panel is placed under.
    static constexpr const char *kCanvasPath = "UICanvas/bg/PopPanel";

    /// Templates by kind, loaded on first need (a missing one is kept as none).
    std::map<UIPanelType, engine::Ref<engine::GameObject>> panelObjDict;
    /// The one panel made for each kind.
    std::map<UIPanelType, engine::Ref<UIBase>> panelDict;
    /// Open pop-ups; the back is the front panel.
    std::vector<engine::Ref<UIBase>> panelStack;

    /// Opens a panel on top of the stack; returns it (null when its template is missing).
    UIBase *PushPanel(UIPanelType kind);
    /// Closes the top panel when its object has this name; anything else is ignored.
    void PopPanel(const std::string &name);
    /// Closes the panel whose object has this name wherever it is in the stack; the panel below is told it is
    /// uncovered only when the closed one was the front panel. False when no open panel has the name.
    bool RemovePanel(const std::string &name);
    /// Shows a panel outside the stack (the toast, with once = false); returns it.
    UIBase *PushTips(UIPanelType kind, bool once = false);
    /// The panel of a kind, made when it does not exist yet; null when its template is missing.
    UIBase *GetPanel(UIPanelType kind);
    /// The panel of a kind only when it was made already.
    UIBase *GetUI(UIPanelType kind) const;
    /// Loads and caches the template of a kind when it is not cached.
    void SetDic(UIPanelType kind);
    /// The panel parent node (found on first use and cached); null when the scene lacks it.
    engine::Transform *CanvasTransform();
    /// Places an object on the panel layer, in front.
    void ShowTimesTip(engine::GameObject &obj);

  private:
    engine::Ref<engine::Transform> canvasTransform_;
};

} // namespace game
