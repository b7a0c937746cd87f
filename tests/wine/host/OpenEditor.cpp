/*
 * Plays the host for a plug-in's editor: it opens the editor in a visible parent window, keeps it
 * running with idle calls and a message loop, clicks it through the system's input and reads back
 * what it shows. Callers check opened and editorWindow before relying on the rest. The helpers at
 * the end compare the pixels that screenshot returns.
 */
#include "host/OpenEditor.h"

#include <algorithm>

namespace winecheck {

OpenEditor::OpenEditor(WinePlugin& p) : plugin(p) {
    parent = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20, 1100,
                             1000, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    opened = parent != nullptr && plugin.dispatch(vst::effEditOpen, 0, 0, parent) == 1;
    idle(20);
}

OpenEditor::~OpenEditor() {
    // The editor is closed while its parent window still exists.
    if (opened) plugin.dispatch(vst::effEditClose);
    if (parent != nullptr) DestroyWindow(parent);
}

void OpenEditor::idle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        plugin.dispatch(vst::effEditIdle);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

HWND OpenEditor::editorWindow() const { return parent != nullptr ? GetWindow(parent, GW_CHILD) : nullptr; }

SIZE OpenEditor::size() const {
    RECT client{};
    GetClientRect(editorWindow(), &client);
    return SIZE{client.right, client.bottom};
}

std::vector<std::uint32_t> OpenEditor::screenshot() const {
    const SIZE shown = size();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shown.cx;
    // A negative height makes the bitmap top-down, so pixel (x, y) is at y * width + x, as
    // changedIn expects.
    info.bmiHeader.biHeight = -shown.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HWND editor = editorWindow();
    HDC screen = GetDC(editor);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, shown.cx, shown.cy, screen, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    // GDI may batch its calls; the copy must be finished before the bits are read directly.
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(words, words + static_cast<size_t>(shown.cx) * static_cast<size_t>(shown.cy));
    // The top byte is no part of the colour, so it is cleared to keep it out of comparisons.
    for (auto& word : pixels) word &= 0xffffffu;
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(editor, screen);
    return pixels;
}

void OpenEditor::click(int x, int y, DWORD downFlag) {
    POINT target{x, y};
    ClientToScreen(editorWindow(), &target);
    SetForegroundWindow(parent);
    SetCursorPos(target.x, target.y);
    // Lets the editor handle the cursor's move before the button goes down.
    idle(2);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = downFlag;
    clicks[1].mi.dwFlags = downFlag == MOUSEEVENTF_RIGHTDOWN ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
    idle(20);
}

int distinctColours(std::vector<std::uint32_t> pixels) {
    // std::unique drops only neighbouring repeats, hence the sort: 3, 1, 3 becomes 1, 3, 3 and
    // counts 2. The vector is taken by value, so the caller's order stays.
    std::sort(pixels.begin(), pixels.end());
    return static_cast<int>(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
}

// Right and bottom are exclusive. Both images must have this width and contain the whole area, as
// the index is not checked.
int changedIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width, RECT area) {
    int changed = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            const size_t at = static_cast<size_t>(y * width + x);
            changed += a[at] != b[at] ? 1 : 0;
        }
    }
    return changed;
}

}  // namespace winecheck
