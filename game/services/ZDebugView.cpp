#include "game/services/ZDebugView.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/ConfigManager.h"
#include "game/services/ZSDKBehaviour.h"

namespace ZK {

// ---------------------------------------------------------------- log viewer

void Reporter::Awake() {
    // Lines may come from any thread.
    sink_ = engine::Debug::AddSink([store = store_](const engine::LogEntry &entry) {
        std::lock_guard lock(store->mutex);
        store->lines.push_back(entry.text);
        while (store->lines.size() > kKeptLines)
            store->lines.pop_front();
    });
    if (closeButton)
        closeButton->onClick.AddListener([this] { Close(); });
    gameObject().SetActive(false);
}

std::deque<std::string> Reporter::Lines() const {
    std::lock_guard lock(store_->mutex);
    return store_->lines;
}

void Reporter::OnDestroy() {
    if (sink_ >= 0)
        engine::Debug::RemoveSink(sink_);
}

void Reporter::Open(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
    open_ = true;
    gameObject().SetActive(true);
    Refresh();
}

void Reporter::Close() {
    open_ = false;
    gameObject().SetActive(false);
    if (auto done = std::move(onClose_))
        done();
}

void Reporter::Refresh() {
    if (!logText)
        return;
    std::string text;
    for (const auto &line : Lines())
        text += line + "\n";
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
                              entry.Text = root_->AttrMgr->DeviceId.ToJson(4);
                              ZDebug::LogError(entry.Text);
                          },
                          ""},
    });
    if (_Content)
        _Content->SetActive(false);
}

void ZDebugView::OnClickDebug() {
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

void ZDebugView::BuildButtons() {
    if (!_BtnTemplate)
        return;
    const std::vector<ZDebug::DebugMenu> entries = ZDebug::MenuList();
    for (size_t i = 0; i < entries.size(); ++i) {
        engine::Button *button = _BtnTemplate.Get();
        if (i > 0) {
            engine::GameObject &copy =
                engine::Instantiate(_BtnTemplate->gameObject(), _BtnTemplate->transform().parent());
            button = copy.GetComponent<engine::Button>();
        }
        EntryButton b{engine::Ref<engine::Button>(button), std::make_shared<ZDebug::DebugMenu>(entries[i])};
        ShowLabel(b);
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
    reporter_->Open([mask = _Mask] {
        if (mask)
            mask->SetActive(false);
    });
    if (_Mask)
        _Mask->SetActive(true);
}

void ZDebugView::OnBeginDrag(engine::PointerEventData &data) {
    if (_BtnDebug)
        dir = _BtnDebug->transform().position() - engine::Vector3(data.position, 0.0f);
}

void ZDebugView::OnDrag(engine::PointerEventData &data) {
    if (_BtnDebug)
        _BtnDebug->transform().SetPosition(engine::Vector3(data.position, 0.0f) + dir);
}

} // namespace ZK
