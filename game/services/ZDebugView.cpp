/*
 * Gathers log lines for an on-screen viewer and runs the debug menu that opens it. A log sink
 * fills one shared store under a mutex, and an open Reporter redraws from it whenever the line
 * count has moved. ZDebugView::Init adds its entries to the registry; the first press of the debug
 * button turns the whole registry into buttons, and later presses only show or hide them. Each
 * button works on its own copy of an entry, through Press.
 */
#include "game/services/ZDebugView.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/ConfigManager.h"
#include "game/services/ZSDKBehaviour.h"

namespace ZK {

// ---------------------------------------------------------------- log viewer

std::shared_ptr<Reporter::Store> Reporter::Kept() {
    static const std::shared_ptr<Store> store = std::make_shared<Store>();
    return store;
}

void Reporter::Keep() {
    static bool keeping = false;
    if (keeping)
        return;
    // The sink holds its own share of the store, so lines are kept while no viewer exists. A
    // second sink would store every line twice.
    keeping = true;
    // Lines may come from any thread.
    engine::Debug::AddSink([store = Kept()](const engine::LogEntry &entry) {
        std::lock_guard lock(store->mutex);
        store->lines.push_back(entry.text);
        // The total goes on rising when the buffer is full and its size stands still, which is how
        // Refresh notices a new line.
        ++store->total;
        while (store->lines.size() > kKeptLines)
            store->lines.pop_front();
    });
}

void Reporter::Awake() {
    Keep();
    if (closeButton)
        closeButton->onClick.AddListener([this] { Close(); });
    gameObject().SetActive(false);
}

std::deque<std::string> Reporter::Lines() const {
    std::lock_guard lock(store_->mutex);
    return store_->lines;
}

void Reporter::Open(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
    open_ = true;
    gameObject().SetActive(true);
    // No real total has this value, so the first Refresh redraws even when nothing was logged
    // since the last time, or at all.
    shownCount_ = static_cast<size_t>(-1);
    Refresh();
}

void Reporter::Close() {
    open_ = false;
    gameObject().SetActive(false);
    // The callback is taken out of the member before it runs, so it may open the viewer again with
    // a callback of its own.
    if (auto done = std::move(onClose_))
        done();
}

void Reporter::Update() {
    if (open_)
        Refresh();
}

void Reporter::Refresh() {
    if (!logText)
        return;
    std::deque<std::string> lines;
    {
        // Only the copy is made under the lock; joining the text outside it keeps logging threads
        // from waiting on the display.
        std::lock_guard lock(store_->mutex);
        if (store_->total == shownCount_)
            return;
        shownCount_ = store_->total;
        lines = store_->lines;
    }
    std::string text;
    // Shows the newest lines: with five held and a limit of three, first would be 2. The test also
    // keeps the unsigned subtraction from wrapping when fewer are held.
    const size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
    for (size_t i = first; i < lines.size(); ++i)
        text += lines[i] + "\n";
    logText->SetText(text);
}

// ---------------------------------------------------------------- debug menu

void ZDebugView::Init(ZSDKBehaviour &root) {
    root_ = engine::Ref<ZSDKBehaviour>(&root);
    if (_biName)
        _biName->SetText(ConfigManager::Instance().basic().BIName);
    if (_BtnDebug)
        _BtnDebug->onClick.AddListener([this] { OnClickDebug(); });
    using Type = ZDebug::DebugMenuType;
    ZDebug::RegistDebugMenu({
        ZDebug::DebugMenu{"日志开关", false, Type::Button, [this](ZDebug::DebugMenu &) { OpenLog(); }, ""},
        ZDebug::DebugMenu{"清空存档", false, Type::Button,
                          [](ZDebug::DebugMenu &) {
                              engine::PlayerPrefs::DeleteAll();
                              engine::PlayerPrefs::Save();
                          },
                          ""},
        ZDebug::DebugMenu{"设备id", false, Type::Button,
                          [this](ZDebug::DebugMenu &entry) {
                              if (!root_ || !root_->AttrMgr)
                                  return;
                              // Changes the button's own copy of the entry; Press redraws the
                              // label afterwards, so the id replaces the caption.
                              entry.Text = root_->AttrMgr->DeviceId.ToJson(4);
                              ZDebug::LogError(entry.Text);
                          },
                          ""},
    });
    if (_Content)
        _Content->SetActive(false);
    LateUpdate();
}

void ZDebugView::LateUpdate() {
    auto *rect = dynamic_cast<engine::RectTransform *>(&transform());
    engine::Transform *parent = transform().parent();
    // The search starts at the parent so that a Canvas on this object itself is not taken for the
    // outer one.
    engine::Canvas *outer = parent ? parent->GetComponentInParent<engine::Canvas>() : nullptr;
    if (!rect || !outer)
        return;
    engine::RectTransform &cover = outer->rectTransform();
    if (rect->sizeDelta() != cover.sizeDelta())
        rect->SetSizeDelta(cover.sizeDelta());
    if (rect->position() != cover.position())
        rect->SetPosition(cover.position());
}

void ZDebugView::OnClickDebug() {
    // Waiting until the first press lets entries registered after Init still get a button.
    if (!isInitialAllDebugButton) {
        BuildButtons();
        isInitialAllDebugButton = true;
    }
    if (_Content)
        _Content->SetActive(!_Content->activeSelf());
}

std::string ZDebugView::Label(const ZDebug::DebugMenu &entry) {
    if (entry.Type == ZDebug::DebugMenuType::Switch)
        return entry.Text + ":" + (entry.Value ? "True" : "False");
    return entry.Text;
}

void ZDebugView::ShowLabel(const EntryButton &b) {
    if (!b.button)
        return;
    engine::Transform &t = b.button->transform();
    if (t.childCount() == 0)
        return;
    if (auto *text = t.GetChild(0).gameObject().GetComponent<engine::Text>())
        text->SetText(Label(*b.entry));
}

namespace {
constexpr float kGap = 12.0f;
} // namespace

void ZDebugView::BuildButtons() {
    if (!_BtnTemplate)
        return;
    const std::vector<ZDebug::DebugMenu> entries = ZDebug::MenuList();
    for (size_t i = 0; i < entries.size(); ++i) {
        engine::Button *button = _BtnTemplate.Get();
        // The template itself serves the first entry and copies serve the rest. With a template 60
        // high, entry 2 sits 2 * (60 + 12) = 144 below it.
        if (i > 0) {
            engine::GameObject &copy =
                engine::Instantiate(_BtnTemplate->gameObject(), _BtnTemplate->transform().parent());
            button = copy.GetComponent<engine::Button>();
            // One below the other, in registration order.
            auto *from = dynamic_cast<engine::RectTransform *>(&_BtnTemplate->transform());
            auto *to = dynamic_cast<engine::RectTransform *>(&copy.transform());
            if (from && to)
                to->SetAnchoredPosition(from->anchoredPosition() -
                                        engine::Vector2(0.0f, static_cast<float>(i) * (from->sizeDelta().y + kGap)));
        }
        EntryButton b{engine::Ref<engine::Button>(button), std::make_shared<ZDebug::DebugMenu>(entries[i])};
        ShowLabel(b);
        // The listener keeps an index, since a pointer into buttons_ would dangle once push_back
        // moves the storage.
        const size_t index = buttons_.size();
        buttons_.push_back(b);
        if (button)
            button->onClick.AddListener([this, index] { Press(index); });
    }
}

void ZDebugView::Press(size_t index) {
    if (index >= buttons_.size())
        return;
    EntryButton &b = buttons_[index];
    ZDebug::DebugMenu &entry = *b.entry;
    switch (entry.Type) {
    case ZDebug::DebugMenuType::Switch:
        // Flipped before the handler runs, because the handler reads the new value from the entry.
        entry.Value = !entry.Value;
        if (entry.OnClick)
            entry.OnClick(entry);
        break;
    case ZDebug::DebugMenuType::Button:
        if (entry.OnClick)
            entry.OnClick(entry);
        break;
    case ZDebug::DebugMenuType::Text:
        return;
    }
    ShowLabel(b);
}

void ZDebugView::OpenLog() {
    if (!reporter_) {
        // Marking a new object to survive scene loads puts it in the scene that holds such
        // objects, whose roots can then be searched for an existing Reporter. The object stays on
        // as the viewer's parent, so a viewer made from the template survives scene loads too.
        engine::GameObject &lamb = engine::GameObject::Create("Sacrificial Lamb");
        engine::GameObject::DontDestroyOnLoad(&lamb);
        for (engine::GameObject *top : lamb.scene().GetRootGameObjects()) {
            if (top && top != &lamb && top->name() == "Reporter") {
                top->transform().SetParent(&lamb.transform());
                reporter_ = engine::Ref<Reporter>(top->GetComponent<Reporter>());
                break;
            }
        }
        if (!reporter_) {
            if (auto prefab = engine::Resources::Load<engine::GameObject>("ZKFramework/Reporter")) {
                engine::GameObject &made = engine::Instantiate(*prefab, &lamb.transform());
                reporter_ = engine::Ref<Reporter>(made.GetComponent<Reporter>());
            }
        }
        if (!reporter_) {
            ZDebug::LogError("ZDebugView: no log viewer (\"ZKFramework/Reporter\" is missing)");
            return;
        }
    }
    // Captures the mask and not this, so closing the viewer does not depend on the menu still
    // being there.
    reporter_->Open([mask = _Mask] {
        if (mask)
            mask->SetActive(false);
    });
    if (_Mask)
        _Mask->SetActive(true);
}

void ZDebugView::OnBeginDrag(engine::PointerEventData &data) {
    // Keeps the grip: with the button at x 100 and the pointer at 130, dir is -30, and a drag to
    // 200 puts the button at 170 instead of jumping to the pointer.
    if (_BtnDebug)
        dir = _BtnDebug->transform().position() - engine::Vector3(data.position, 0.0f);
}

void ZDebugView::OnDrag(engine::PointerEventData &data) {
    if (_BtnDebug)
        _BtnDebug->transform().SetPosition(engine::Vector3(data.position, 0.0f) + dir);
}

} // namespace ZK
