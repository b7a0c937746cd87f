#pragma once
// The plug-in library's own module handle, recorded when Windows loads it.
// The skin images are resources of this module, so the editor needs it to
// find them; the process's main module would be the host.
#include <windows.h>

namespace Graumholt {

// Null before the library is attached (e.g. in a test program that links the
// core statically: then the resource loader falls back to the process module).
HMODULE pluginModule();

}  // namespace Graumholt
