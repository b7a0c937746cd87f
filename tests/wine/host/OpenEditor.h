#pragma once
// A host window with the plug-in's editor open in it, idled as a host does,
// with real input through the system's queue and screenshots of the
// editor's window.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "host/WinePlugin.h"

namespace winecheck {

class OpenEditor {
public:
    // The host's window is made large enough for the editor at 200 %.
    explicit OpenEditor(WinePlugin& plugin);
    ~OpenEditor();
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    // Idle calls with the messages between them, about 10 ms apart.
    void idle(int rounds);
    // The editor's window now (it is made anew when its size changes).
    HWND editorWindow() const;
    // The editor window's client size.
    SIZE size() const;
    // What the screen shows in the editor window, as words 0x00RRGGBB, rows
    // of size().cx.
    std::vector<std::uint32_t> screenshot() const;
    // A press and release of a button (MOUSEEVENTF_LEFTDOWN or _RIGHTDOWN)
    // through the system's input queue at a window position.
    void click(int x, int y, DWORD downFlag = MOUSEEVENTF_LEFTDOWN);

    WinePlugin& plugin;
    HWND parent = nullptr;
    bool opened = false;
};

int distinctColours(std::vector<std::uint32_t> pixels);

// Pixels that differ inside a window rectangle of two screenshots `width` wide.
int changedIn(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width, RECT area);

}  // namespace winecheck
