#include "platform/gui/win32/FileDialog.h"

#include <windows.h>

#include <commdlg.h>

namespace FileDialog {

namespace {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string narrow(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size) - 1);
    return utf8;
}

// "Name (*.ext)\0*.ext\0...All files (*.*)\0*.*\0\0"
std::wstring filterList(const std::vector<Filter>& filters) {
    std::wstring list;
    for (const Filter& filter : filters) {
        const std::wstring pattern = L"*." + widen(filter.extension);
        list += widen(filter.name) + L" (" + pattern + L")";
        list.push_back(L'\0');
        list += pattern;
        list.push_back(L'\0');
    }
    list += L"All files (*.*)";
    list.push_back(L'\0');
    list += L"*.*";
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

}  // namespace

bool choose(bool save, const std::string& title, const std::vector<Filter>& filters, std::string& utf8Path,
            void* parentWindow) {
    wchar_t path[kPathCapacity] = {};
    const std::wstring wideTitle = widen(title);
    const std::wstring filter = filterList(filters);
    const std::wstring defaultExtension = filters.empty() ? std::wstring() : widen(filters.front().extension);

    HWND parent = static_cast<HWND>(parentWindow);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = parent != nullptr && IsWindow(parent) ? parent : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrTitle = wideTitle.empty() ? nullptr : wideTitle.c_str();
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen || path[0] == 0) {
        return false;  // cancelled, or the path did not fit the buffer
    }
    utf8Path = narrow(path);
    return !utf8Path.empty();
}

bool chooseProgramFile(bool save, std::string& utf8Path, void* parentWindow) {
    return choose(save, save ? "Save BG program file" : "Load BG program file", {{"BG Program File", "bgp"}},
                  utf8Path, parentWindow);
}

}  // namespace FileDialog
