// The developer tools of development builds: registered only where the library is linked.
#pragma once

namespace game::devtools {

/// Registers the developer components with the engine and installs the developer canvas key. Safe to call again.
void RegisterDevtoolsTypes();

} // namespace game::devtools
