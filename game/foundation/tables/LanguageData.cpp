/*
 * Translates a numeric language code into a text column, once as the column's name and once as the
 * row's own text. The two switches must stay in step, or the name and the text would disagree for
 * a code.
 */
#include "game/foundation/tables/LanguageData.h"

namespace game {

namespace {

/// System-language codes the game translates.
enum LanguageCode {
    kArabic = 1,
    kChinese = 6,
    kGerman = 15,
    kJapanese = 22,
    kKorean = 23,
    kPortuguese = 28,
    kRussian = 30,
    kChineseSimplified = 40,
};

} // namespace

std::string_view LanguageData::ColumnName(int languageCode) {
    switch (languageCode) {
    case kArabic:
        return "Arabic";
    case kChinese:
    // Two codes share one column, so 6 and 40 both select Chinese; a code without a case, such as
    // 2, selects English.
    case kChineseSimplified:
        return "Chinese";
    case kGerman:
        return "Germany";
    case kJapanese:
        return "Japanese";
    case kKorean:
        return "Korean";
    case kPortuguese:
        return "Portugal";
    case kRussian:
        return "Russian";
    default:
        return "English";
    }
}

// The returned reference points into this row and lasts only as long as the row does.
const std::string &LanguageData::Text(int languageCode) const {
    switch (languageCode) {
    case kArabic:
        return Arabic;
    case kChinese:
    case kChineseSimplified:
        return Chinese;
    case kGerman:
        return Germany;
    case kJapanese:
        return Japanese;
    case kKorean:
        return Korean;
    case kPortuguese:
        return Portugal;
    case kRussian:
        return Russian;
    default:
        return English;
    }
}

} // namespace game
