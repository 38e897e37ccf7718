// The on-screen debug menu of development builds: a draggable button that opens the list of registered entries,
// and the on-screen log viewer.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/PointerEvents.h"
#include "game/services/ZDebug.h"

namespace engine {
class Button;
class Text;
class RectTransform;
} // namespace engine

namespace ZK {

/// The on-screen log viewer: keeps the latest log lines and shows them while open.
class Reporter : public engine::Behaviour {
  public:
    static constexpr size_t kKeptLines = 200;

    const char *TypeName() const override { return "Reporter"; }
    engine::Ref<engine::Text> logText;
    engine::Ref<engine::Button> closeButton;
    template <class F> void Fields(F &f) {
        f("logText", logText);
        f("closeButton", closeButton);
    }
    /// Starts keeping the log for the viewer (once per process; the debug menu calls it when it is made).
    static void Keep();
    void Awake() override;
    void Update() override;
    /// Lines shown at once: the latest ones.
    static constexpr size_t kShownLines = 40;

    /// Shows the viewer; `onClose` runs when it closes.
    void Open(std::function<void()> onClose);
    void Close();
    bool IsOpen() const { return open_; }
    /// The kept lines, oldest first.
    std::deque<std::string> Lines() const;

  private:
    void Refresh();
    /// Shared with the log sink, which any thread may call.
    struct Store {
        std::mutex mutex;
        std::deque<std::string> lines;
        /// Lines received so far, kept or not.
        size_t total = 0;
    };
    static std::shared_ptr<Store> Kept();
    std::shared_ptr<Store> store_ = Kept();
    std::function<void()> onClose_;
    bool open_ = false;
    size_t shownCount_ = 0;
};

class ZDebugView : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IDragHandler {
  public:
    const char *TypeName() const override { return "ZDebugView"; }
    engine::Ref<engine::Text> _biName;
    engine::Ref<engine::Button> _BtnDebug;
    engine::Ref<engine::GameObject> _Content;
    engine::Ref<engine::Button> _BtnTemplate;
    engine::Ref<engine::GameObject> _Mask;
    template <class F> void Fields(F &f) {
        f("_biName", _biName);
        f("_BtnDebug", _BtnDebug);
        f("_Content", _Content);
        f("_BtnTemplate", _BtnTemplate);
        f("_Mask", _Mask);
    }

    void Init(ZSDKBehaviour &root);
    /// Covers the interface canvas it sits in (the root's object is no rect of its own).
    void LateUpdate() override;
    void OnClickDebug();
    void OnBeginDrag(engine::PointerEventData &data) override;
    void OnDrag(engine::PointerEventData &data) override;

    /// The entry buttons built so far, each with its own copy of its entry.
    struct EntryButton {
        engine::Ref<engine::Button> button;
        std::shared_ptr<ZDebug::DebugMenu> entry;
    };
    const std::vector<EntryButton> &EntryButtons() const { return buttons_; }
    /// Presses the entry button at the index, as a tap does.
    void Press(size_t index);
    Reporter *reporter() { return reporter_.Get(); }
    bool isInitialAllDebugButton = false;

  private:
    void BuildButtons();
    static std::string Label(const ZDebug::DebugMenu &entry);
    void ShowLabel(const EntryButton &b);
    void OpenLog();
    engine::Ref<ZSDKBehaviour> root_;
    engine::Ref<Reporter> reporter_;
    std::vector<EntryButton> buttons_;
    engine::Vector3 dir{0.0f};
};

} // namespace ZK
