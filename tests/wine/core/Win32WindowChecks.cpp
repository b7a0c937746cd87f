// The editor's child window: shows the frame buffer, reports mouse input in
// window coordinates with the kit's button bits, and holds OLE while open.
#include <windows.h>

#include <ole2.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/Check.h"
#include "platform/gui/win32/Win32Window.h"

namespace {

// Width and height differ, so swapping them shows up, and both are small enough that the largest
// colours in pattern, 63 * 4 = 252 and 47 * 5 = 235, fit in a byte without wrapping.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// One callback as it was received. The defaulted comparison covers all five fields, so events
// other than the wheel must carry 0 notches to match.
struct MouseEvent {
    char kind;  // 'd' down, 'm' moved, 'u' up, 'w' wheel
    int x;
    int y;
    int buttons;
    float notches;
    bool operator==(const MouseEvent&) const = default;
};

// EXPECT_EQ cannot print a MouseEvent, since describe would end in std::to_string, so tests
// compare or report events through this text.
std::string describeEvent(const MouseEvent& e) {
    char text[80];
    std::snprintf(text, sizeof(text), "%c(%d,%d b=%d n=%g)", e.kind, e.x, e.y, e.buttons, static_cast<double>(e.notches));
    return text;
}

// A visible top-level window standing in for the host's editor frame.
struct HostFrame {
    HostFrame() {
        window = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 240, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        // Handles what creating the window queued before a test puts a child in it.
        pump();
    }
    // Tests declare the host before the Win32Window, so the child, destroyed in reverse order,
    // goes while its parent still exists.
    ~HostFrame() { DestroyWindow(window); }
    // PeekMessageW returns at once on an empty queue, so this handles what is waiting and does not
    // wait for more. The null window filter takes in the messages of every window on the calling
    // thread, the child's too.
    static void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    HWND window = nullptr;
};

struct Recorder {
    std::vector<MouseEvent> events;
    // The lambdas capture this, so the recorder must stay in place and outlive each window that
    // holds its callbacks.
    Win32Window::Callbacks callbacks() {
        Win32Window::Callbacks c;
        c.mouseDown = [this](int x, int y, int b) { events.push_back({'d', x, y, b, 0}); };
        c.mouseMoved = [this](int x, int y, int b) { events.push_back({'m', x, y, b, 0}); };
        c.mouseUp = [this](int x, int y, int b) { events.push_back({'u', x, y, b, 0}); };
        // The wheel callback passes notches before buttons, while MouseEvent stores them the other
        // way round.
        c.mouseWheel = [this](int x, int y, float n, int b) { events.push_back({'w', x, y, b, n}); };
        return c;
    }
};

// Every pixel encodes its position, red from x and green from y, with the seed in blue, so a
// shifted, flipped or outdated picture gives a different colour. With seed 0x33, pixel (17, 29) is
// 0xff449133: 17 * 4 = 0x44 and 29 * 5 = 0x91.
std::vector<std::uint32_t> pattern(std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            pixels[static_cast<size_t>(y * kWidth + x)] =
                0xff000000u | ((static_cast<std::uint32_t>(x * 4) & 0xff) << 16) |
                ((static_cast<std::uint32_t>(y * 5) & 0xff) << 8) | (seed & 0xff);
        }
    }
    return pixels;
}

// What the screen shows at a window pixel, as 0x00RRGGBB.
std::uint32_t shownAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    // A COLORREF holds red in its lowest byte, the reverse of the buffer's order, so the channels
    // are put together again.
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

void expectShown(HWND window, const std::vector<std::uint32_t>& pixels) {
    // The corners catch a shifted, cut or upside-down picture and (17, 29) samples the inside. The
    // alpha byte is masked off because shownAt returns none.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {17, 29}}) {
        EXPECT_EQ(pixels[static_cast<size_t>(y * kWidth + x)] & 0xffffffu, shownAt(window, x, y));
    }
}

}  // namespace

WINE_CASE(WindowNeedsARealParent) {
    std::vector<std::uint32_t> pixels = pattern(1);
    Recorder recorder;
    EXPECT_TRUE(Win32Window::create(nullptr, {pixels.data(), kWidth, kHeight}, recorder.callbacks()) == nullptr);
    // Not null, so a plain null test in create would let this through; the value must be
    // recognised as no window.
    EXPECT_TRUE(Win32Window::create(reinterpret_cast<void*>(0x12345), {pixels.data(), kWidth, kHeight},
                                    recorder.callbacks()) == nullptr);
    HostFrame host;
    // The parent is good this time, so the refusal can only be due to the null pixel pointer.
    EXPECT_TRUE(Win32Window::create(host.window, {nullptr, kWidth, kHeight}, recorder.callbacks()) == nullptr);
}

WINE_CASE(ChildWindowHasTheFrameSize) {
    HostFrame host;
    std::vector<std::uint32_t> pixels = pattern(1);
    Recorder recorder;
    auto window = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
    ASSERT_TRUE(window != nullptr);
    EXPECT_TRUE(GetParent(window->handle()) == host.window);
    RECT client{};
    GetClientRect(window->handle(), &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    EXPECT_EQ(kWidth, static_cast<int>(client.right));
    EXPECT_EQ(kHeight, static_cast<int>(client.bottom));
    // Copied out first because the handle is still needed after reset has destroyed the object.
    HWND child = window->handle();
    window.reset();
    EXPECT_TRUE(!IsWindow(child));
}

WINE_CASE(PresentAndPaintShowTheFrameBuffer) {
    HostFrame host;
    std::vector<std::uint32_t> pixels = pattern(0x33);
    Recorder recorder;
    auto window = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
    ASSERT_TRUE(window != nullptr);
    HostFrame::pump();
    window->present(0, 0, kWidth, kHeight);
    expectShown(window->handle(), pixels);

    // A part only: the rest of the screen keeps the old picture.
    const std::vector<std::uint32_t> before = pixels;
    const std::vector<std::uint32_t> next = pattern(0x99);
    // Overwriting the elements keeps pixels.data() as it was; assigning a whole vector could
    // change the address that create was given.
    std::copy(next.begin(), next.end(), pixels.begin());  // the window keeps pointing at this buffer
    window->present(16, 24, 40, 40);
    // (20, 30) lies in the presented part and must show the new 0x509699; (5, 5) lies above and
    // left of it and must still show 0x141933, not 0x141999.
    EXPECT_EQ(pixels[30 * kWidth + 20] & 0xffffffu, shownAt(window->handle(), 20, 30));
    EXPECT_EQ(before[5 * kWidth + 5] & 0xffffffu, shownAt(window->handle(), 5, 5));

    // The system asks for a repaint (uncovered, restored): the buffer is shown again.
    InvalidateRect(window->handle(), nullptr, FALSE);
    // InvalidateRect only marks the area. UpdateWindow sends WM_PAINT straight to the window, so
    // the screen can be read without pumping first.
    UpdateWindow(window->handle());
    // (0, 0) was outside the part presented above, so its new colour depends on this repaint.
    expectShown(window->handle(), pixels);
    window->present(-10, -10, 5000, 5000);  // clipped, not read past the buffer
}

WINE_CASE(MouseButtonsModifiersAndDrag) {
    HostFrame host;
    std::vector<std::uint32_t> pixels = pattern(1);
    Recorder recorder;
    auto window = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
    ASSERT_TRUE(window != nullptr);
    HWND child = window->handle();
    // The list is compared entry by entry from index 0, so anything recorded during creation has
    // to go.
    recorder.events.clear();

    // SendMessageW returns after the window procedure has run, so the events are recorded in this
    // order without a pump.
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20));
    EXPECT_TRUE(GetCapture() == child);
    // MAKELPARAM stores -5 as the 16-bit word 0xfffb. The window has to read it back signed, or x
    // would become 65531.
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(-5, 600));  // dragged outside
    SendMessageW(child, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(12, 21));
    SendMessageW(child, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(13, 22));
    EXPECT_TRUE(GetCapture() == child);  // the right button is still down
    SendMessageW(child, WM_RBUTTONUP, 0, MAKELPARAM(14, 23));
    EXPECT_TRUE(GetCapture() != child);
    SendMessageW(child, WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, MAKELPARAM(1, 2));
    SendMessageW(child, WM_MBUTTONUP, MK_CONTROL, MAKELPARAM(1, 2));

    // Down and up report the button that changed, a move reports those held, and each adds the
    // modifiers. So the third event is kRight alone although the left button was held, and the
    // fourth is kLeft although its message carried only MK_RBUTTON.
    const std::vector<MouseEvent> expected = {
        {'d', 10, 20, Win32Window::kLeft | Win32Window::kShift, 0},
        {'m', -5, 600, Win32Window::kLeft | Win32Window::kControl, 0},
        {'d', 12, 21, Win32Window::kRight, 0},
        {'u', 13, 22, Win32Window::kLeft, 0},
        {'u', 14, 23, Win32Window::kRight, 0},
        {'d', 1, 2, Win32Window::kMiddle | Win32Window::kControl, 0},
        {'u', 1, 2, Win32Window::kMiddle | Win32Window::kControl, 0},
    };
    EXPECT_EQ(expected.size(), recorder.events.size());
    // Stops at the shorter list: a missing or extra event is already reported by the size check,
    // and the events both lists have are still compared.
    for (size_t i = 0; i < std::min(expected.size(), recorder.events.size()); ++i) {
        if (!(expected[i] == recorder.events[i])) {
            winecheck::fail(__FILE__, __LINE__,
                            "event " + std::to_string(i) + ": got " + describeEvent(recorder.events[i]) +
                                ", expected " + describeEvent(expected[i]));
        }
    }
}

WINE_CASE(WheelPositionIsInWindowCoordinates) {
    HostFrame host;
    std::vector<std::uint32_t> pixels = pattern(1);
    Recorder recorder;
    auto window = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
    ASSERT_TRUE(window != nullptr);
    POINT origin{0, 0};
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, so the positions sent
    // are offset by the client area's origin.
    ClientToScreen(window->handle(), &origin);
    recorder.events.clear();
    // -2 * 120 = -240 travels as the word 0xff10 and has to be read signed to give -2 notches, not
    // 65296 / 120.
    SendMessageW(window->handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-2 * WHEEL_DELTA)),
                 MAKELPARAM(origin.x + 30, origin.y + 7));
    // Half a WHEEL_DELTA, 60, must arrive as 0.5 and not be rounded to a whole notch.
    SendMessageW(window->handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), MAKELPARAM(origin.x, origin.y));
    ASSERT_TRUE(recorder.events.size() == 2);
    EXPECT_EQ(describeEvent({'w', 30, 7, Win32Window::kShift, -2.0f}), describeEvent(recorder.events[0]));
    EXPECT_EQ(describeEvent({'w', 0, 0, 0, 0.5f}), describeEvent(recorder.events[1]));
}

WINE_CASE(RealClickReachesTheWindow) {
    // Input through the system's input queue, as a user's click arrives.
    HostFrame host;
    std::vector<std::uint32_t> pixels = pattern(1);
    Recorder recorder;
    auto window = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
    ASSERT_TRUE(window != nullptr);
    SetForegroundWindow(host.window);
    HostFrame::pump();
    POINT target{25, 15};
    ClientToScreen(window->handle(), &target);
    // Moving the cursor can itself cause move events, so they are pumped through and cleared
    // before the click.
    SetCursorPos(target.x, target.y);
    HostFrame::pump();
    recorder.events.clear();
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    // No movement flag or coordinates are set, so both inputs act where the cursor already is.
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_TRUE(SendInput(2, clicks, sizeof(INPUT)) == 2);
    // Injected input reaches the queue some time after SendInput returns, so this polls, for about
    // half a second at most.
    for (int i = 0; i < 50 && recorder.events.size() < 2; ++i) {
        Sleep(10);
        HostFrame::pump();
    }
    std::vector<MouseEvent> presses;
    for (const MouseEvent& e : recorder.events) {
        // Moves can arrive along with the click and are not part of what is checked.
        if (e.kind != 'm') presses.push_back(e);
    }
    ASSERT_TRUE(presses.size() == 2);
    EXPECT_EQ(describeEvent({'d', 25, 15, Win32Window::kLeft, 0}), describeEvent(presses[0]));
    EXPECT_EQ(describeEvent({'u', 25, 15, Win32Window::kLeft, 0}), describeEvent(presses[1]));
}

WINE_CASE(OleIsHeldWhileTheWindowIsOpen) {
    // On a fresh thread, as a host's user-interface thread that has no COM yet.
    std::thread([] {
        // Windows and their messages belong to the thread that creates them, so the host is made
        // here as well.
        HostFrame host;
        std::vector<std::uint32_t> pixels = pattern(1);
        Recorder recorder;
        auto window = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
        // The return inside the macro leaves only the lambda; the thread then ends and join
        // completes.
        ASSERT_TRUE(window != nullptr);
        // A single-threaded apartment exists: joining a multi-threaded one is refused.
        EXPECT_EQ(RPC_E_CHANGED_MODE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        window.reset();
        const HRESULT after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // S_FALSE would mean that COM was still initialised on this thread, so only S_OK will do.
        EXPECT_EQ(S_OK, after);  // OLE was released with the window
        // Each successful CoInitializeEx needs its own CoUninitialize; the refused call above
        // needs none.
        if (SUCCEEDED(after)) CoUninitialize();
    }).join();
}

WINE_CASE(WindowsOpenAndCloseRepeatedly) {
    HostFrame host;
    std::vector<std::uint32_t> pixels = pattern(1);
    Recorder recorder;
    // Each round closes one window while the other is in use, and the second goes at the end of
    // the round, so the next round starts with none open.
    for (int round = 0; round < 3; ++round) {
        auto first = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
        auto second = Win32Window::create(host.window, {pixels.data(), kWidth, kHeight}, recorder.callbacks());
        ASSERT_TRUE(first != nullptr && second != nullptr);
        first.reset();
        SendMessageW(second->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));  // the class is still alive
        SendMessageW(second->handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    }
    // Three rounds with one press and one release each; opening and closing must add no events.
    EXPECT_EQ(size_t{6}, recorder.events.size());
}
