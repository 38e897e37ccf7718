/*
 * Keeps the diagnostics' state for the whole process: the menu entries, the tip overlay and the
 * debug view. An error is turned into text, written to the log and then handed to the overlay,
 * which shows it until a named hide routine runs out. Tips asked for before Init, or without their
 * template, reach the log alone. Error texts come from a language table chosen once, on first use.
 */
#include "game/services/ZDebug.h"

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/services/ConfigManager.h"
#include "game/services/ZDebugView.h"
#include "game/services/ZFatId.h"
#include "game/services/ZSDKBehaviour.h"

namespace ZK {

namespace {
struct DebugState {
    std::vector<ZDebug::DebugMenu> menu;
    std::unique_ptr<ZDebugTips> tips;
    engine::Ref<ZDebugView> view;
};
// Built on first use, so entries can be registered before Init has run.
DebugState &S() {
    static DebugState state;
    return state;
}

constexpr float kTipSeconds = 2.0f;

// Works on a bare pointer, so the overlay has to stop this routine before it goes away; its
// destructor does.
engine::Routine HideAfter(ZDebugTips *tips, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    tips->Hide();
}
} // namespace

void ZDebug::WriteLog(bool error, const std::string &text) {
    if (error)
        engine::Debug::LogError(text);
    else
        engine::Debug::Log(text);
}

void ZDebug::ShowTip(ZError &error) {
    const std::string text = error.GetText();
    LogError("ShowTip:" + text);
    if (S().tips)
        S().tips->ShowTips(text, kTipSeconds);
}

void ZDebug::ShowTip(const std::string &text) {
    Log("ShowTip:" + text);
    if (S().tips)
        S().tips->ShowTips(text, kTipSeconds);
}

// Entries keep their registration order, which is also the order of the buttons. The view copies
// the list when its buttons are first built, so entries added later do not appear in it.
void ZDebug::RegistDebugMenu(std::vector<DebugMenu> entries) {
    for (auto &entry : entries)
        S().menu.push_back(std::move(entry));
}

std::vector<ZDebug::DebugMenu> &ZDebug::MenuList() { return S().menu; }

void ZDebug::Init(ZSDKBehaviour &root) {
    if (!S().tips)
        S().tips = std::make_unique<ZDebugTips>(root);
}

void ZDebug::InitDebugMenu(ZSDKBehaviour &root) {
    if (S().view)
        return;
    // Gathering starts before the template is looked up, so log lines are kept even when the menu
    // cannot be made.
    Reporter::Keep();
    auto prefab = engine::Resources::Load<engine::GameObject>("ZDebugViewCanvas");
    if (!prefab) {
        LogError("ZDebug: the debug menu template \"ZDebugViewCanvas\" is missing");
        return;
    }
    engine::GameObject &made = engine::Instantiate(*prefab, &root.transform());
    ZDebugView *view = made.GetComponent<ZDebugView>();
    if (!view) {
        LogError("ZDebug: \"ZDebugViewCanvas\" has no ZDebugView");
        return;
    }
    S().view = engine::Ref<ZDebugView>(view);
    view->Init(root);
}

bool ZDebug::IsTestDevice(const ZFatId &ids) {
    // Only development builds have the debug menu: no list of device ids opens it in a release build.
    (void)ids;
    return engine::build::kDevelopmentBuild;
}

ZDebugTips *ZDebug::Tips() { return S().tips.get(); }

ZDebugView *ZDebug::View() { return S().view.Get(); }

// The error language table is not part of this state; ZError::ResetForTests clears it.
void ZDebug::ResetForTests() {
    S().tips.reset();
    S().view.Reset();
    S().menu.clear();
}

// ---------------------------------------------------------------- tips

ZDebugTips::ZDebugTips(engine::Behaviour &behaviour) : behaviour_(&behaviour), routineName_("ZDebugTips.hide") {
    auto prefab = engine::Resources::Load<engine::GameObject>("TipsCanvas");
    if (!prefab) {
        ZDebug::LogError("ZDebugTips: the template \"TipsCanvas\" is missing; tips go to the log only");
        return;
    }
    engine::GameObject &made = engine::Instantiate(*prefab);
    engine::GameObject::DontDestroyOnLoad(&made);
    made.SetName("TipsManager");
    tipsManager_ = engine::Ref<engine::GameObject>(&made);
    // Expected layout: the template's first child is the mask with the CanvasGroup, and that
    // child's first child carries the Text. A missing piece leaves its reference empty and later
    // calls skip it.
    if (made.transform().childCount() > 0) {
        engine::GameObject &mask = made.transform().GetChild(0).gameObject();
        cgTips_ = engine::Ref<engine::CanvasGroup>(mask.GetComponent<engine::CanvasGroup>());
        if (mask.transform().childCount() > 0)
            tipText_ =
                engine::Ref<engine::Text>(mask.transform().GetChild(0).gameObject().GetComponent<engine::Text>());
    }
    if (cgTips_)
        cgTips_->alpha = 0;
}

ZDebugTips::~ZDebugTips() {
    if (behaviour_)
        behaviour_->StopCoroutine(routineName_);
    if (tipsManager_)
        engine::Object::Destroy(tipsManager_.Get());
}

// The pending hide is stopped first, or the older tip's timer would cut this one short. With
// two-second tips at 0 s and 1.5 s, the overlay goes dark at 3.5 s instead of 2 s.
void ZDebugTips::ShowTips(const std::string &text, float seconds) {
    if (behaviour_)
        behaviour_->StopCoroutine(routineName_);
    alpha_ = 1;
    if (cgTips_)
        cgTips_->alpha = 1;
    isShow = true;
    current_ = text;
    if (tipText_)
        tipText_->SetText(text);
    if (behaviour_)
        behaviour_->StartCoroutine(routineName_, HideAfter(this, seconds));
}

void ZDebugTips::Hide() {
    alpha_ = 0;
    if (cgTips_)
        cgTips_->alpha = 0;
    if (behaviour_)
        behaviour_->StopCoroutine(routineName_);
}

// Answers from the overlay's own alpha_ rather than the CanvasGroup, so it works without the
// template.
bool ZDebugTips::Visible() const { return alpha_ > 0; }

// ---------------------------------------------------------------- errors

namespace {
struct ErrorTexts {
    std::map<ZErrorCode, std::string> table;
    bool chosen = false;
};
ErrorTexts &Texts() {
    static ErrorTexts texts;
    return texts;
}
const std::map<ZErrorCode, std::string> kTextZhChs{{ZErrorCode::AdNotReady, "广告没有准备好"},
                                                   {ZErrorCode::AdShowFail, "广告播放失败"},
                                                   {ZErrorCode::Unknown, "未知错误"}};
const std::map<ZErrorCode, std::string> kTextEn{{ZErrorCode::AdNotReady, "Ad not ready"},
                                                {ZErrorCode::AdShowFail, "Ad show fail"},
                                                {ZErrorCode::Unknown, "Unknown error"}};
} // namespace

std::string ToString(ZErrorCode code) {
    switch (code) {
    case ZErrorCode::AdNotReady:
        return "AdNotReady";
    case ZErrorCode::AdShowFail:
        return "AdShowFail";
    case ZErrorCode::Stub:
        return "Stub";
    case ZErrorCode::Unknown:
        return "Unknown";
    }
    // Reached by a value outside the enumeration: code 5 comes out as "5".
    return std::to_string(static_cast<int>(code));
}

ZError ZError::From(ZErrorCode code) {
    ZError error;
    error.code = code;
    return error;
}

std::string ZError::GetText() const {
    ErrorTexts &texts = Texts();
    // The language is read once and its table copied, so a later change of system language has no
    // effect until ResetForTests.
    if (!texts.chosen) {
        texts.table =
            engine::Application::systemLanguage() == engine::SystemLanguage::ChineseSimplified ? kTextZhChs : kTextEn;
        texts.chosen = true;
    }
    auto it = texts.table.find(code);
    // Stub is in neither table and takes the Unknown text, but keeps its own name in the brackets:
    // in English, "Unknown error (Stub )", the blank staying when extra is empty.
    const std::string base = it != texts.table.end() ? it->second : texts.table[ZErrorCode::Unknown];
    std::string text = fmt::format("{0} ({1} {2})", base, ToString(code), extra);
    if (engine::build::kDevelopmentBuild)
        text += "\n=>(" + ToString(code) + " | " + debug + ")<=";
    return text;
}

void ZError::ResetForTests() { Texts() = ErrorTexts{}; }

} // namespace ZK
