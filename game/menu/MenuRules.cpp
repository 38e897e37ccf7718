/*
 * Holds stateless calculations for the menu, apart from one replaceable clock. Values outside the
 * expected range get a fixed answer instead of an error: money is held at the int limits, an
 * unknown language code becomes English and a bad index gives -1 or an empty name. The tab sizes
 * and curves feed MainButtonTween and Turntable_table.
 */
#include "game/menu/MenuRules.h"

#include <array>
#include <limits>
#include <tuple>

namespace game::menu {

namespace {

// A function-local static is built on first use, so the clock can be set or read even during
// static initialisation.
std::function<DateTime()> &Clock() {
    static std::function<DateTime()> clock;
    return clock;
}

// Codes and names share one index, the dropdown position, so an entry must be added or moved in
// both arrays, and kEnglishIndex must keep pointing at code 10.
constexpr std::array<int, kLanguageCount> kCodes{1, 6, 10, 15, 22, 23, 28, 30};
constexpr std::array<const char *, kLanguageCount> kNames{
    "العربية", "中文", "English", "Deutsch", "日本語", "한국어", "Português", "Русский",
};
constexpr int kEnglishIndex = 2;

} // namespace

int AddedMoney(int current, std::int64_t amount, bool *clamped) {
    // Widening before adding avoids int overflow: 2147483647 + 10 is formed exactly, then cut back
    // to 2147483647 with the flag set.
    const std::int64_t sum = static_cast<std::int64_t>(current) + amount;
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    const bool cut = sum < lo || sum > hi;
    if (clamped)
        *clamped = cut;
    return static_cast<int>(sum < lo ? lo : (sum > hi ? hi : sum));
}

// An empty function tests false, which is how passing none to SetLocalClock restores the real
// time.
DateTime LocalNow() { return Clock() ? Clock()() : DateTime::Now(); }

void SetLocalClock(std::function<DateTime()> clock) { Clock() = std::move(clock); }

// Compares year, then month, then day, and ignores the time: a gift taken at 23:59 is available
// again at 00:01.
bool DailyGiftClaimed(const DateTime &saved, const DateTime &now) {
    // Both values hold their local wall-clock time, so their calendar dates compare as the player reads them.
    return std::make_tuple(saved.Year(), saved.Month(), saved.Day()) >=
           std::make_tuple(now.Year(), now.Month(), now.Day());
}

int LanguageCodeOfIndex(int index) {
    if (index < 0 || index >= kLanguageCount)
        return -1;
    return kCodes[static_cast<size_t>(index)];
}

// Code 22 gives index 4; an unlisted code such as 7 gives 2.
int LanguageIndexOfCode(int code) {
    for (size_t i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i] == code)
            return static_cast<int>(i);
    }
    return kEnglishIndex;
}

const char *LanguageName(int index) {
    if (index < 0 || index >= kLanguageCount)
        return "";
    return kNames[static_cast<size_t>(index)];
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned keeps the shift below within 0 to 15 for bytes above 127. A space
    // becomes %20, and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string StorePageUrl(std::string_view host, std::string_view appId) {
    std::string url = "https://";
    // The host goes in unencoded, so it must already be a valid host name; only the identifier is
    // escaped.
    url.append(host);
    url += "/store/apps/details?id=";
    url += PercentEncode(appId);
    return url;
}

engine::Vector2 TabSize(float barWidth) { return engine::Vector2(barWidth / 5.f, 122.f); }

engine::Vector2 SelectedTabSize(float barWidth, float factor) { return TabSize(barWidth) * factor; }

engine::AnimationCurve CurveOf(const std::vector<float> &times, const std::vector<float> &values) {
    std::vector<engine::Keyframe> keys;
    for (size_t i = 0; i < times.size() && i < values.size(); ++i)
        keys.push_back(engine::Keyframe{times[i], values[i], 0, 0});
    return engine::AnimationCurve(keys);
}

} // namespace game::menu
