#include <windows.h>

#include "shell/win32/ModuleHandle.h"

namespace {
HMODULE ownModule = nullptr;
}

namespace Graumholt {
HMODULE pluginModule() { return ownModule; }
}  // namespace Graumholt

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        ownModule = instance;
        // The effect never needs per-thread notifications; hosts create many threads.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
