// Leak reports of sanitized builds that can name the system libraries.
#pragma once

namespace engine {

/// Keeps the system libraries loaded so far (the GL driver, D-Bus) loaded until the process ends, so that the leak
/// checker of a sanitized build, which reports at exit, can still name them and scripts/lsan.supp can match them.
/// Call once the window and its GL context exist. Does nothing in builds without AddressSanitizer.
void KeepSystemLibrariesLoaded();

} // namespace engine
