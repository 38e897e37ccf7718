/*
 * Turns a locale name such as "pt_BR.UTF-8" into a SystemLanguage value. The name loses its
 * encoding and modifier, is split at '-' or '_', and its first part, in lower case, is looked up
 * in a table of two-letter codes. Chinese is decided apart from the table, since its script or
 * region selects the value.
 */
#include "engine/platform/SystemLanguage.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/files/TextSplit.h"

namespace engine {
namespace {

// Changes ASCII letters alone, so the result does not depend on the process's C locale, as tolower
// would.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

using L = SystemLanguage;
// ISO 639-1 codes, with the old codes some systems still report.
constexpr std::pair<std::string_view, SystemLanguage> kLanguages[] = {
    {"af", L::Afrikaans},     {"ar", L::Arabic},     {"eu", L::Basque},        {"be", L::Belarusian},
    {"bg", L::Bulgarian},     {"ca", L::Catalan},    {"cs", L::Czech},         {"da", L::Danish},
    {"nl", L::Dutch},         {"en", L::English},    {"et", L::Estonian},      {"fo", L::Faroese},
    {"fi", L::Finnish},       {"fr", L::French},     {"de", L::German},        {"el", L::Greek},
    {"he", L::Hebrew},        {"iw", L::Hebrew},     {"hu", L::Hungarian},     {"is", L::Icelandic},
    {"id", L::Indonesian},    {"in", L::Indonesian}, {"it", L::Italian},       {"ja", L::Japanese},
    {"ko", L::Korean},        {"lv", L::Latvian},    {"lt", L::Lithuanian},    {"no", L::Norwegian},
    {"nb", L::Norwegian},     {"nn", L::Norwegian},  {"pl", L::Polish},        {"pt", L::Portuguese},
    {"ro", L::Romanian},      {"ru", L::Russian},    {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
    {"hr", L::SerboCroatian}, {"sk", L::Slovak},     {"sl", L::Slovenian},     {"es", L::Spanish},
    {"sv", L::Swedish},       {"th", L::Thai},       {"tr", L::Turkish},       {"uk", L::Ukrainian},
    {"vi", L::Vietnamese},
};

// Expects lower-case input, empty for a missing part. "zh_TW" gives Traditional by its region,
// "zh-Hans-HK" gives Simplified because the script is tested before the region hk, and plain "zh"
// gives the general value.
SystemLanguage Chinese(const std::string &script, const std::string &region) {
    if (script == "hans" || region == "cn" || region == "sg")
        return L::ChineseSimplified;
    if (script == "hant" || region == "tw" || region == "hk" || region == "mo")
        return L::ChineseTraditional;
    return L::Chinese;
}

} // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Drop the encoding and modifier: "de_DE.UTF-8@euro" -> "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::vector<std::string_view> parts = SplitText(locale, "-_");
    const std::string language = Lower(parts[0]);
    std::string script, region;
    // Scripts are told from regions by their four letters, so the two may come in either order; of
    // the other parts the first counts as the region. "zh-Hant-HK" yields "hant" and "hk".
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4)
            script = Lower(parts[i]);
        else if (region.empty())
            region = Lower(parts[i]);
    }
    if (language == "zh")
        return Chinese(script, region);
    for (const auto &[code, value] : kLanguages)
        if (language == code)
            return value;
    // Names outside the table, such as "C" or "POSIX", end here.
    return L::Unknown;
}

} // namespace engine
