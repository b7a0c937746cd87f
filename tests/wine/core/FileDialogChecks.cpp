// The program file dialogs, driven as a user would: a helper thread waits
// for the dialog by its title, reads its file-type list, types a name and
// confirms or cancels.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/Check.h"
#include "platform/gui/win32/FileDialog.h"

namespace {

struct DialogSeen {
    bool found = false;
    bool refused = false;  // a message box complained about the name or asked a question
    std::atomic<bool> closed{false};  // the dialog call has returned
    WPARAM popupAnswer = IDOK;        // the button pressed on a message box
    std::vector<std::wstring> fileTypes;
};

// Waits up to ten seconds for the dialog, then types the name (if any) and
// presses OK, or presses Cancel when name is null.
std::thread driveDialog(const wchar_t* title, const std::wstring* name, DialogSeen& seen) {
    return std::thread([title, name, &seen] {
        HWND dialog = nullptr;
        for (int i = 0; i < 1000 && dialog == nullptr; ++i) {
            Sleep(10);
            dialog = FindWindowW(L"#32770", title);
        }
        if (dialog == nullptr) {
            return;
        }
        seen.found = true;
        Sleep(100);  // let the dialog finish filling its controls
        HWND types = GetDlgItem(dialog, cmb1);
        const int count = types != nullptr ? static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0)) : 0;
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            if (SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 255) {
                SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            }
            seen.fileTypes.push_back(text);
        }
        if (name == nullptr) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // The name field is an edit control (edt1) or a combo box with one (cmb13).
        for (int id : {edt1, cmb13}) {
            if (HWND field = GetDlgItem(dialog, id)) SetWindowTextW(field, name->c_str());
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        // A refused name leaves the dialog open behind a message box it owns:
        // note that, dismiss the box and cancel. A dialog that neither closes
        // nor complains within ten seconds is cancelled too.
        struct Popups {
            HWND owner;
            WPARAM answer;
            bool found;
        };
        for (int i = 0; i < 1000 && IsWindow(dialog) && !seen.closed.load(); ++i) {
            Sleep(20);
            Popups popups{dialog, seen.popupAnswer, false};
            EnumThreadWindows(
                GetWindowThreadProcessId(dialog, nullptr),
                [](HWND window, LPARAM state) -> BOOL {
                    auto* p = reinterpret_cast<Popups*>(state);
                    if (GetWindow(window, GW_OWNER) == p->owner && IsWindowVisible(window)) {
                        p->found = true;
                        PostMessageW(window, WM_COMMAND, p->answer, 0);
                        PostMessageW(window, WM_CLOSE, 0, 0);
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&popups));
            if (popups.found) seen.refused = true;
            if (popups.found || i >= 500) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
}

std::wstring tempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

std::string utf8(const std::wstring& wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

std::wstring currentDirectory() {
    wchar_t path[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, path);
    return path;
}

}  // namespace

WINE_CASE(SaveDialogAppendsTheExtensionAndKeepsUnicode) {
    const std::wstring folder = tempFolder();
    const std::wstring typed = folder + L"Pr\u00F6gramm \u03A8";  // typed without an extension
    const std::wstring before = currentDirectory();
    DialogSeen seen;
    std::thread driver = driveDialog(L"Save BG program file", &typed, seen);
    std::string chosen = "unchanged";
    const bool ok = FileDialog::chooseProgramFile(true, chosen, nullptr);
    seen.closed.store(true);
    driver.join();
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(!seen.refused);
    EXPECT_EQ(utf8(folder) + "Pr\xC3\xB6gramm \xCE\xA8.bgp", chosen);
    EXPECT_EQ((std::vector<std::wstring>{L"BG Program File (*.bgp)", L"All files (*.*)"}), seen.fileTypes);
    EXPECT_TRUE(before == currentDirectory());  // the host's working directory stays
}

WINE_CASE(SaveDialogAsksBeforeReplacingAFile) {
    const std::wstring path = tempFolder() + L"keep-me.wav";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_TRUE(file != INVALID_HANDLE_VALUE);
    CloseHandle(file);
    DialogSeen seen;
    seen.popupAnswer = IDNO;  // "replace it?" no
    std::thread driver = driveDialog(L"Save BG program file", &path, seen);
    std::string chosen = "unchanged";
    const bool ok = FileDialog::chooseProgramFile(true, chosen, nullptr);
    seen.closed.store(true);
    driver.join();
    const bool stillThere = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    DeleteFileW(path.c_str());
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.refused);  // the dialog asked before replacing; the user said no and cancelled
    EXPECT_TRUE(!ok);
    EXPECT_EQ(std::string("unchanged"), chosen);
    EXPECT_TRUE(stillThere);
}

WINE_CASE(LoadDialogReturnsAnExistingFile) {
    const std::wstring path = tempFolder() + L"Kl\u00E4nge.bgp";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_TRUE(file != INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const std::wstring before = currentDirectory();
    DialogSeen seen;
    std::thread driver = driveDialog(L"Load BG program file", &path, seen);
    std::string chosen;
    const bool ok = FileDialog::chooseProgramFile(false, chosen, nullptr);
    seen.closed.store(true);
    driver.join();
    DeleteFileW(path.c_str());
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(!seen.refused);
    EXPECT_EQ(utf8(path), chosen);
    EXPECT_TRUE(before == currentDirectory());
}

WINE_CASE(LoadDialogRefusesAMissingFile) {
    const std::wstring missing = tempFolder() + L"does-not-exist.bgp";
    DialogSeen seen;
    std::thread driver = driveDialog(L"Load BG program file", &missing, seen);
    std::string chosen = "unchanged";
    const bool ok = FileDialog::chooseProgramFile(false, chosen, nullptr);
    seen.closed.store(true);
    driver.join();
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.refused);
    EXPECT_TRUE(!ok);
    EXPECT_EQ(std::string("unchanged"), chosen);
}

WINE_CASE(CancelLeavesThePathAlone) {
    DialogSeen seen;
    std::thread driver = driveDialog(L"Save BG program file", nullptr, seen);
    std::string chosen = "unchanged";
    const bool ok = FileDialog::chooseProgramFile(true, chosen, nullptr);
    seen.closed.store(true);
    driver.join();
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(!ok);
    EXPECT_EQ(std::string("unchanged"), chosen);
}
