// The editor kit's frame on Windows: a Win32Window showing the frame buffer
// and handing mouse input to the frame. While it is open, the kit's file
// selector uses the system's open and save dialogs, owned by this window.
#if __has_include("platform/gui/PlatformWindow.h")
#include <cstdint>

#include "platform/gui/CFileSelector.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/gui/win32/DpiAwareness.h"
#include "platform/gui/win32/FileDialog.h"
#include "platform/gui/win32/Win32Window.h"

static_assert(Win32Window::kLeft == kLButton && Win32Window::kMiddle == kMButton && Win32Window::kRight == kRButton &&
                  Win32Window::kShift == kShift && Win32Window::kControl == kControl && Win32Window::kAlt == kAlt,
              "the window reports the kit's button bits");

namespace {

class Win32PlatformWindow final : public PlatformWindow {
public:
    explicit Win32PlatformWindow(std::unique_ptr<Win32Window> native) : window(std::move(native)) {}

    void pumpEvents() override { window->pumpEvents(); }
    void present(const CRect& area) override { window->present(area.left, area.top, area.right, area.bottom); }
    unsigned long nativeHandle() const override {
        // Window handles are 32-bit values on 64-bit Windows too.
        return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window->handle()));
    }

private:
    std::unique_ptr<Win32Window> window;
};

bool chooseWithSystemDialog(HWND owner, const FileChooserRequest& request, std::string& path) {
    std::vector<FileDialog::Filter> filters;
    for (const FileChooserRequest::Filter& filter : request.filters) {
        filters.push_back({filter.name, filter.extension});
    }
    return FileDialog::choose(request.save, request.title, filters, path, IsWindow(owner) ? owner : nullptr);
}

}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::create(void* parentWindow, CFrame& frame) {
    const PixelImage& buffer = frame.getBuffer();
    Win32Window::Callbacks callbacks;
    // The window reports device pixels; the views work in logical ones.
    callbacks.mouseDown = [&frame](int x, int y, int buttons) { frame.mouseDown(frame.logicalPoint(CPoint(x, y)), buttons); };
    callbacks.mouseMoved = [&frame](int x, int y, int buttons) {
        frame.mouseMoved(frame.logicalPoint(CPoint(x, y)), buttons);
    };
    callbacks.mouseUp = [&frame](int x, int y, int buttons) { frame.mouseUp(frame.logicalPoint(CPoint(x, y)), buttons); };
    callbacks.mouseWheel = [&frame](int x, int y, float notches, int buttons) {
        frame.mouseWheel(frame.logicalPoint(CPoint(x, y)), notches, buttons);
    };
    callbacks.dpiChanged = [&frame](unsigned dpi) {
        frame.desktopScaleChanged(static_cast<double>(dpi) / DpiAwareness::kBaseDpi);
    };
    auto native = Win32Window::create(parentWindow, {buffer.pixels.data(), buffer.width, buffer.height},
                                      std::move(callbacks));
    if (native == nullptr) {
        return nullptr;
    }
    HWND owner = native->handle();
    // The system's dialogs are modal: they have the answer when they return.
    CFileSelector::setChooser(answeredAtOnce(
        [owner](const FileChooserRequest& request, std::string& path) { return chooseWithSystemDialog(owner, request, path); }));
    return std::make_unique<Win32PlatformWindow>(std::move(native));
}
#endif
