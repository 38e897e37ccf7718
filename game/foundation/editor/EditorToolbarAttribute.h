// An inspector decoration; it carries values and does nothing at run time.
#pragma once
#include <string>

namespace game::EditorHelp {

/// Title and icon of a field group in the editor.
struct EditorToolbarAttribute {
    /// The group's title and icon name.
    std::string title, icon;
    /// Display switches.
    bool useIcon = false, overrideChildOrder = false, overrideIcon = false;
};

} // namespace game::EditorHelp
