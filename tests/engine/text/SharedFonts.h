// One font library for the text tests: opening the installed fonts once keeps the suite quick.
#pragma once

#include "engine/text/FontLibrary.h"

namespace engine {

inline FontLibrary &SharedFonts() {
    static FontLibrary fonts;
    return fonts;
}

} // namespace engine
