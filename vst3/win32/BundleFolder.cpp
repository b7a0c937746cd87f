#include "vst3/BundleFolder.h"

#include <windows.h>

#include "platform/gui/win32/ModuleHandle.h"

namespace Graumholt::Vst3 {

// The module lies in <bundle>\Contents\<architecture>\: three folders up.
std::string bundleFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(pluginModule(), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    for (int level = 0; level < 3; ++level) {
        const std::size_t slash = path.find_last_of(L"\\/");
        if (slash == std::wstring::npos || slash == 0) return {};
        path.erase(slash);
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), utf8.data(), bytes, nullptr,
                            nullptr);
    }
    return utf8;
}

}  // namespace Graumholt::Vst3
