// The service layer's diagnostics: log lines joined from several values, short tips on screen, the registry of
// debug-menu entries and the errors the advert layer shows to the player.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Object.h"

namespace engine {
class Behaviour;
class GameObject;
class CanvasGroup;
class Text;
} // namespace engine

namespace ZK {

class ZSDKBehaviour;
class ZDebugView;
struct ZFatId;

/// The text of one value of a log line: texts as they are, booleans as "True"/"False", numbers in decimal.
template <class T> std::string ToText(const T &value) {
    if constexpr (std::is_same_v<std::decay_t<T>, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_convertible_v<const T &, std::string>)
        return std::string(value);
    else
        return fmt::format("{}", value);
}

/// The values' texts joined by one blank.
template <class... A> std::string JoinValues(const A &...values) {
    std::string out;
    bool first = true;
    ((out += (first ? "" : " ") + ToText(values), first = false), ...);
    return out;
}

/// A callback that takes its argument by reference and may change it.
template <class T> using ActionRef = std::function<void(T &)>;

class ZError;
class ZDebugTips;

/// Static facade of the service diagnostics.
class ZDebug {
  public:
    enum class DebugMenuType { Text = 0, Button = 1, Switch = 2 };

    /// One entry of the debug menu.
    struct DebugMenu {
        std::string Text;
        /// A switch's current value; unused by the other kinds.
        bool Value = false;
        DebugMenuType Type = DebugMenuType::Text;
        ActionRef<DebugMenu> OnClick;
        std::string ID;
    };

    template <class... A> static void Log(const A &...values) { WriteLog(false, JoinValues(values...)); }
    template <class... A> static void LogError(const A &...values) { WriteLog(true, JoinValues(values...)); }

    /// Writes "ShowTip:" and the error's text to the error log and shows the text for 2 s.
    static void ShowTip(ZError &error);
    /// Writes "ShowTip:" and the text to the log and shows it for 2 s.
    static void ShowTip(const std::string &text);

    /// Appends entries to the menu list.
    static void RegistDebugMenu(std::vector<DebugMenu> entries);
    static std::vector<DebugMenu> &MenuList();

    /// Creates the tip overlay once per process.
    static void Init(ZSDKBehaviour &root);
    /// Creates the debug menu under the root once per process.
    static void InitDebugMenu(ZSDKBehaviour &root);
    /// True in a development build; in a release build, when an identifier of the set is a listed test device.
    static bool IsTestDevice(const ZFatId &ids);

    /// The tip overlay, or null before Init.
    static ZDebugTips *Tips();
    /// The debug menu, or null before InitDebugMenu.
    static ZDebugView *View();
    /// Forgets the overlay, the menu and the entries (a new process, for tests).
    static void ResetForTests();

  private:
    static void WriteLog(bool error, const std::string &text);
};

/// The tip overlay: a copy of "TipsCanvas" kept across scene loads whose mask fades in with a text.
class ZDebugTips {
  public:
    /// Builds the overlay; `behaviour` runs the hide routine.
    explicit ZDebugTips(engine::Behaviour &behaviour);
    ~ZDebugTips();

    /// Shows the text for `seconds` of game time; a newer tip replaces it and restarts the time.
    void ShowTips(const std::string &text, float seconds);
    void Hide();

    /// The text on show (empty before the first tip) and whether the overlay is visible.
    const std::string &CurrentText() const { return current_; }
    bool Visible() const;
    bool isShow = false;

  private:
    engine::Ref<engine::Behaviour> behaviour_;
    engine::Ref<engine::GameObject> tipsManager_;
    engine::Ref<engine::CanvasGroup> cgTips_;
    engine::Ref<engine::Text> tipText_;
    std::string current_;
    float alpha_ = 0;
    std::string routineName_;
};

enum class ZErrorCode { AdNotReady = 0, AdShowFail = 1, Stub = 7, Unknown = 8 };

/// The member name of an error code ("AdNotReady").
std::string ToString(ZErrorCode code);

/// A service error as the player sees it: a localised text, the code, the player-facing extra text and a debug
/// text that only development builds show.
class ZError {
  public:
    std::string debug;
    std::string extra;
    ZErrorCode code = ZErrorCode::Unknown;

    static ZError From(ZErrorCode code);
    template <class... A> ZError &AddExtra(const A &...values) {
        extra = JoinValues(values...);
        return *this;
    }
    template <class... A> ZError &AddDebug(const A &...values) {
        debug = JoinValues(values...);
        return *this;
    }
    /// "{text} ({code} {extra})", plus the debug line in development builds.
    std::string GetText() const;
    void ShowTip() { ZDebug::ShowTip(*this); }

    /// Forgets the chosen language table (tests).
    static void ResetForTests();
};

} // namespace ZK
