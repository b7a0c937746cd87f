#include "settings/SystemEnvironment.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace Graumholt::SystemEnvironment {

namespace {

std::string utf8FromWide(const wchar_t* text, int length) {
    if (length <= 0) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wideFromUtf8(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

}  // namespace

std::optional<std::string> variable(const char* name) {
    // The wide environment is the real one; the narrow copy the C run-time
    // keeps holds code-page text that cannot name every folder.
    const std::wstring wideName = wideFromUtf8(name);
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;  // not set (an empty variable cannot exist on Windows)
    }
    std::vector<wchar_t> value(needed);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    if (length == 0 || length >= needed) {
        return std::nullopt;  // changed between the two calls
    }
    return utf8FromWide(value.data(), static_cast<int>(length));
}

std::string currentDirectory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) {
        return {};
    }
    std::vector<wchar_t> path(needed);
    const DWORD length = GetCurrentDirectoryW(needed, path.data());
    if (length == 0 || length >= needed) {
        return {};
    }
    return utf8FromWide(path.data(), static_cast<int>(length));
}

std::string fromHostPath(const char* path) {
    if (path == nullptr || path[0] == 0) {
        return {};
    }
    const int length = static_cast<int>(std::strlen(path));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, length, nullptr, 0) > 0) {
        return std::string(path, static_cast<size_t>(length));
    }
    const int size = MultiByteToWideChar(CP_ACP, 0, path, length, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, length, wide.data(), size);
    return utf8FromWide(wide.data(), size);
}

}  // namespace Graumholt::SystemEnvironment
