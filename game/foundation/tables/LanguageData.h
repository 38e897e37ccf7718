// A row of the text table: one text id in the eight languages.
#pragma once
#include "game/foundation/tables/DataModel.h"
#include <string>
#include <string_view>

namespace game {

/// One localised text.
class LanguageData : public DataRow<LanguageData> {
  public:
    std::string Id, English, Germany, Korean, Chinese, Japanese, Arabic, Portugal, Russian;

    /// Properties in declaration order.
    template <class F> void Fields(F &f) {
        f("Id", Id);
        f("English", English);
        f("Germany", Germany);
        f("Korean", Korean);
        f("Chinese", Chinese);
        f("Japanese", Japanese);
        f("Arabic", Arabic);
        f("Portugal", Portugal);
        f("Russian", Russian);
    }

    /// The column a language code selects ("English" for every code the game does not translate).
    static std::string_view ColumnName(int languageCode);
    /// This row's text in the language of that code.
    const std::string &Text(int languageCode) const;
};

} // namespace game
