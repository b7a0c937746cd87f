#pragma once
// The module that holds the plug-in's code and resources: the DLL as
// recorded when Windows loads it. The skin images and the editor's window
// class belong to it; the process's main module would be the host.
#include <windows.h>

namespace Graumholt {

// The DLL's handle; in a program that links the code statically (no DllMain
// call) the module that contains this code, i.e. the program itself.
HMODULE pluginModule();

}  // namespace Graumholt
