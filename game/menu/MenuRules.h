// The main menu's small rules that hold without a scene: the money sum, the daily gift's date test, the languages
// of the settings page, the store page address and the tab sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/math/MathTypes.h"
#include "game/foundation/save/DateTime.h"

namespace game::menu {

/// Money after a grant: the sum in 64 bits held inside the signed 32-bit range; `clamped` tells when it was cut.
int AddedMoney(int current, std::int64_t amount, bool *clamped = nullptr);

/// The local clock the coin shop reads; tests script it.
DateTime LocalNow();
/// Replaces the clock (none: the real local clock again).
void SetLocalClock(std::function<DateTime()> clock);

/// The daily gift counts as claimed when the saved local date is not before today's local date (a clock moved back
/// keeps it claimed until that date has passed).
bool DailyGiftClaimed(const DateTime &saved, const DateTime &now);

/// Number of languages of the settings page's dropdown.
constexpr int kLanguageCount = 8;
/// Saved language code of a dropdown entry (Arabic, Chinese, English, German, Japanese, Korean, Portuguese,
/// Russian); -1 outside 0..7.
int LanguageCodeOfIndex(int index);
/// Dropdown entry of a saved code; English (2) for a code not offered.
int LanguageIndexOfCode(int code);
/// The dropdown's entry names, each in its own language.
const char *LanguageName(int index);

/// `text` percent-encoded as a URL query value (unreserved characters kept, every other byte as %XX).
std::string PercentEncode(std::string_view text);
/// The store page of an application: "https://" + host + "/store/apps/details?id=" + the encoded identifier.
std::string StorePageUrl(std::string_view host, std::string_view appId);

/// The normal size of one of the tab bar's tabs for a bar of this width (five tabs fill it, 122 high).
engine::Vector2 TabSize(float barWidth);
/// The size of the selected tab (the normal size times `factor`).
engine::Vector2 SelectedTabSize(float barWidth, float factor);

/// A curve through keys given as times and values (flat tangents); keys past the shorter list are dropped.
engine::AnimationCurve CurveOf(const std::vector<float> &times, const std::vector<float> &values);

} // namespace game::menu
