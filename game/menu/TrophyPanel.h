// The trophies page (with the aquarium); here: recording a won trophy.
#pragma once

#include "engine/core/Object.h"
#include "game/foundation/panels/UIBase.h"
#include "game/stage/StageMenu.h"

namespace game {

/// The trophy page's panel, on the parent of home page 1; the stage records won trophies through it.
class TrophyPanel : public UIBase, public ITrophyRecord {
  public:
    /// The live panel, set when it is created.
    static inline engine::Ref<TrophyPanel> TrophyPanel_;

    const char *TypeName() const override { return "TrophyPanel"; }
    template <class F> void Fields(F &f) { UIBase::Fields(f); }

    void Awake() override;
    void OnDestroy() override;
    /// Records trophy `i` as obtained with a full budget and reports it.
    void GetTrophy(int i) override;
};

} // namespace game
