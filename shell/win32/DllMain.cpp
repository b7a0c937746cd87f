#include <windows.h>

#include "platform/gui/win32/ModuleHandle.h"

namespace {
HMODULE ownModule = nullptr;
}

namespace Graumholt {

HMODULE pluginModule() {
    if (ownModule != nullptr) {
        return ownModule;
    }
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&pluginModule), &module);
    return module;
}

}  // namespace Graumholt

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        ownModule = instance;
        // The effect needs no per-thread notifications; hosts create many threads.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
