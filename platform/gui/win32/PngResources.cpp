#include "platform/gui/win32/PngResources.h"

#include <windows.h>

#include <algorithm>

#include "platform/gui/win32/ModuleHandle.h"

namespace PngResources {

namespace {

const wchar_t* const kType = L"PNG";

BOOL CALLBACK collectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
    if (IS_INTRESOURCE(name)) {
        reinterpret_cast<std::vector<int>*>(list)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    }
    return TRUE;
}

}  // namespace

Bytes find(int id) {
    if (id <= 0 || id > 0xffff) {
        return {};  // resource IDs are 16-bit
    }
    HMODULE module = Graumholt::pluginModule();
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), kType);
    if (info == nullptr) {
        return {};
    }
    HGLOBAL handle = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* data = handle != nullptr ? LockResource(handle) : nullptr;
    if (data == nullptr || size == 0) {
        return {};
    }
    return {static_cast<const unsigned char*>(data), size};
}

std::vector<int> ids() {
    std::vector<int> found;
    EnumResourceNamesW(Graumholt::pluginModule(), kType, collectId, reinterpret_cast<LONG_PTR>(&found));
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace PngResources
