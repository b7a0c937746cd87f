// The editor on a Windows desktop at 200 % (192 DPI), as a host loads it.
// Wine reads the DPI (HKCU\Control Panel\Desktop, LogPixels) when a process
// starts, so the program runs its cases in a child process started with
// that value set, and puts the value back afterwards; the child also gets a
// fresh APPDATA, so the size chosen here never reaches another test.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/Check.h"
#include "host/OpenEditor.h"
#include "host/WinePlugin.h"

using winecheck::OpenEditor;
using winecheck::WinePlugin;

namespace {

constexpr DWORD kTestDpi = 192;
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kChildFlag[] = L"--at-192";

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Logical editor coordinates (the 512 × 480 layout) on the window at 200 %.
int at200(int logical) { return logical * 2; }

SIZE rectangleSize(WinePlugin& plugin) {
    vst::ERect* rect = nullptr;
    if (plugin.dispatch(vst::effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr) return SIZE{0, 0};
    return SIZE{rect->right - rect->left, rect->bottom - rect->top};
}

bool sizeIs(SIZE size, LONG width, LONG height) { return size.cx == width && size.cy == height; }

// Left clicks in the middle of controls (page rectangles; the page sits at
// (23, 64) in the window), each of which a click changes.
struct ControlPoint {
    int tag;
    RECT page;
};
constexpr ControlPoint kClickedControls[] = {
    {15, {23, 19, 39, 35}}, {9, {23, 119, 39, 135}}, {21, {242, 19, 258, 35}},
    {26, {249, 241, 315, 257}}, {7, {145, 159, 189, 175}}, {8, {145, 141, 189, 157}},
};

// Each click at the scaled middle of a control changes that control's
// parameter and no other.
void pressEachControl(OpenEditor& open, int percent) {
    WinePlugin& plugin = open.plugin;
    const int parameters = plugin.record()->numParams;
    for (int index = 0; index < parameters; ++index) plugin.setParameter(index, 0.5f);
    open.idle(5);
    for (const ControlPoint& control : kClickedControls) {
        std::vector<float> before;
        for (int index = 0; index < parameters; ++index) before.push_back(plugin.getParameter(index));
        const int x = ((control.page.left + control.page.right) / 2 + 23) * percent / 100;
        const int y = ((control.page.top + control.page.bottom) / 2 + 64) * percent / 100;
        open.click(x, y);
        for (int index = 0; index < parameters; ++index) {
            const bool changed = plugin.getParameter(index) != before[static_cast<size_t>(index)];
            if (changed != (index == control.tag)) {
                winecheck::fail(__FILE__, __LINE__,
                                "click on control " + std::to_string(control.tag) + " at " + std::to_string(percent) +
                                    " %: parameter " + std::to_string(index) + (changed ? " changed" : " stayed"));
            }
        }
    }
}

// A monitor change as Windows reports it to a top-level window.
void sendDpiChange(HWND window, WORD dpi) {
    RECT suggested{0, 0, 512 * dpi / 96, 480 * dpi / 96};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace

WINE_CASE(WineDrawsTheDesktopAt192Dpi) { EXPECT_EQ(static_cast<int>(kTestDpi), screenDpi()); }

WINE_CASE(TheEditorOpensAtTheDesktopsSizeAndAnswersAtScaledPoints) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    EXPECT_TRUE(sizeIs(rectangleSize(plugin), 1024, 960));
    OpenEditor open(plugin);
    ASSERT_TRUE(open.opened && open.editorWindow() != nullptr);
    EXPECT_TRUE(sizeIs(open.size(), 1024, 960));
    EXPECT_TRUE(winecheck::distinctColours(open.screenshot()) > 16);
    pressEachControl(open, 200);
}

// Moves between monitors: the editor asks the host for the new size and,
// when it agrees, redraws at the new scale; when it refuses, the editor
// stays usable at the size it has.
WINE_CASE(TheEditorFollowsAMoveToAnotherMonitor) {
    WinePlugin plugin({.acceptWindowSize = true});
    ASSERT_TRUE(plugin.ok());
    OpenEditor open(plugin);
    ASSERT_TRUE(open.opened && open.editorWindow() != nullptr);

    sendDpiChange(open.editorWindow(), 96);
    open.idle(5);
    EXPECT_TRUE(sizeIs(plugin.requestedWindowSize(), 512, 480));
    EXPECT_TRUE(sizeIs(open.size(), 512, 480));
    EXPECT_TRUE(sizeIs(rectangleSize(plugin), 512, 480));
    pressEachControl(open, 100);

    // Back on the 192-DPI monitor, as a child window hears it after its parent followed.
    SendMessageW(open.editorWindow(), 0x02E3 /* WM_DPICHANGED_AFTERPARENT */, 0, 0);
    open.idle(5);
    EXPECT_TRUE(sizeIs(plugin.requestedWindowSize(), 1024, 960));
    EXPECT_TRUE(sizeIs(open.size(), 1024, 960));

    plugin.setAcceptWindowSize(false);
    sendDpiChange(open.editorWindow(), 144);
    open.idle(5);
    EXPECT_TRUE(sizeIs(plugin.requestedWindowSize(), 768, 720));
    EXPECT_TRUE(sizeIs(open.size(), 1024, 960));
    pressEachControl(open, 200);
}

// The plug-in asks for a per-monitor-aware window without changing the
// awareness of the host's thread (a system-aware host here), also while it
// draws in the host's idle calls. A child window takes its parent's
// awareness (Windows' default, and Wine's), so the editor draws at the DPI
// the host's window is given: 192 for a system-aware one.
WINE_CASE(TheHostsThreadKeepsItsDpiAwareness) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    const DPI_AWARENESS_CONTEXT hostContext = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    ASSERT_TRUE(hostContext != nullptr);
    {
        OpenEditor open(plugin);
        ASSERT_TRUE(open.opened && open.editorWindow() != nullptr);
        EXPECT_EQ(DPI_AWARENESS_SYSTEM_AWARE, GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()));
        EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(open.parent)),
                  GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(open.editorWindow())));
        EXPECT_TRUE(sizeIs(rectangleSize(plugin), 1024, 960));
    }
    SetThreadDpiAwarenessContext(hostContext);
}

// A size chosen in the editor's menu wins over the desktop's, for this
// editor and for the next one, and a monitor change no longer moves it.
// Runs last: the choice stays for the rest of the process.
WINE_CASE(TheUsersChoiceOverridesTheDesktop) {
    {
        WinePlugin plugin({.acceptWindowSize = true});
        ASSERT_TRUE(plugin.ok());
        OpenEditor open(plugin);
        ASSERT_TRUE(open.opened && open.editorWindow() != nullptr);
        EXPECT_TRUE(sizeIs(open.size(), 1024, 960));
        // A right click on the background left of the pages opens the size
        // menu there; its first row (100 %) is 16 logical pixels high.
        open.click(at200(4), at200(240), MOUSEEVENTF_RIGHTDOWN);
        open.click(at200(36), at200(249));
        open.idle(5);
        EXPECT_TRUE(sizeIs(plugin.requestedWindowSize(), 512, 480));
        EXPECT_TRUE(sizeIs(open.size(), 512, 480));

        sendDpiChange(open.editorWindow(), 192);
        open.idle(5);
        EXPECT_TRUE(sizeIs(open.size(), 512, 480));
    }
    WinePlugin next;
    ASSERT_TRUE(next.ok());
    EXPECT_TRUE(sizeIs(rectangleSize(next), 512, 480));

    const char* appData = std::getenv("APPDATA");
    ASSERT_TRUE(appData != nullptr);
    std::ifstream file(std::string(appData) + "\\Skarnel\\settings.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(text.str().find("editor-size") != std::string::npos);
}

namespace {

// The registry value this program changes, as it was.
struct SavedDpi {
    bool existed = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

SavedDpi setDesktopDpi(DWORD dpi) {
    SavedDpi saved;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return saved;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key, L"LogPixels", nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
        saved.data.resize(size);
        saved.existed = RegQueryValueExW(key, L"LogPixels", nullptr, &saved.type, saved.data.data(), &size) ==
                        ERROR_SUCCESS;
    }
    RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
    RegCloseKey(key);
    return saved;
}

void restoreDesktopDpi(const SavedDpi& saved) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    if (saved.existed) {
        RegSetValueExW(key, L"LogPixels", 0, saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
    } else {
        RegDeleteValueW(key, L"LogPixels");
    }
    RegCloseKey(key);
}

// The environment with APPDATA replaced, as a CreateProcessW block.
std::wstring environmentWithAppData(const std::wstring& appData) {
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; *entry != 0; entry += std::wcslen(entry) + 1) {
        if (_wcsnicmp(entry, L"APPDATA=", 8) != 0) {
            block.append(entry).push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(current);
    block.append(L"APPDATA=" + appData).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

void removeFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeFolder(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Runs this program again with the desktop at 192 DPI and a fresh APPDATA;
// its exit status is the child's.
int runAtTestDpi(const wchar_t* filter) {
    wchar_t program[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
    const std::wstring appData = std::wstring(temp) + L"skarnel-dpi-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(appData.c_str(), nullptr);
    std::wstring command = L"\"" + std::wstring(program) + L"\" " + kChildFlag;
    if (filter != nullptr) command += L" \"" + std::wstring(filter) + L"\"";
    std::wstring environment = environmentWithAppData(appData);

    const SavedDpi saved = setDesktopDpi(kTestDpi);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    DWORD status = 1;
    if (CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), nullptr, &startup, &child)) {
        WaitForSingleObject(child.hProcess, INFINITE);
        GetExitCodeProcess(child.hProcess, &status);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    } else {
        std::printf("could not start the 192-DPI run (error %lu)\n1 failed\n", GetLastError());
    }
    restoreDesktopDpi(saved);
    removeFolder(appData);
    return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wcscmp(argv[1], kChildFlag) == 0) {
        const std::string filter = argc > 2 ? winecheck::toUtf8(argv[2]) : std::string();
        return winecheck::runAll(argc > 2 ? filter.c_str() : nullptr);
    }
    return runAtTestDpi(argc > 1 ? argv[1] : nullptr);
}
