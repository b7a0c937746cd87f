#include "vst3/EditorView.h"

#include <cmath>
#include <cstring>
#if !SMTG_OS_LINUX
#include <windows.h>

#include <map>
#endif

#include "editor/EditorScalePreference.h"
#include "editor/GHSynthEditor.h"
#include "platform/gui/UiScale.h"
#include "vst3/Controller.h"

namespace Graumholt::Vst3 {

using namespace Steinberg;

namespace {
#if SMTG_OS_LINUX
const char* const kWindowType = kPlatformTypeX11EmbedWindowID;
#else
const char* const kWindowType = kPlatformTypeHWND;

// The views whose timers run, by timer id (UI thread only).
std::map<UINT_PTR, Graumholt::Vst3::EditorView*>& timedViews() {
    static std::map<UINT_PTR, Graumholt::Vst3::EditorView*> views;
    return views;
}

void CALLBACK onWindowsTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = timedViews().find(id);
    if (found != timedViews().end()) found->second->onTimer();
}
#endif
}  // namespace

EditorView::EditorView(Controller& owner)
    : controller(owner), host(owner, *this), editor(std::make_unique<GHSynthEditor>(&host, nullptr)) {
    controller.addRef();
}

EditorView::~EditorView() {
    removed();
    controller.release();
}

tresult PLUGIN_API EditorView::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugView)
    QUERY_INTERFACE(iid, obj, IPlugView::iid, IPlugView)
    QUERY_INTERFACE(iid, obj, IPlugViewContentScaleSupport::iid, IPlugViewContentScaleSupport)
#if SMTG_OS_LINUX
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
    QUERY_INTERFACE(iid, obj, Linux::IEventHandler::iid, Linux::IEventHandler)
#endif
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API EditorView::addRef() { return references.add(); }
uint32 PLUGIN_API EditorView::release() { return references.release(this); }

tresult PLUGIN_API EditorView::isPlatformTypeSupported(FIDString type) {
    return type != nullptr && std::strcmp(type, kWindowType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API EditorView::attached(void* parent, FIDString type) {
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue || editor->isOpen()) {
        return kResultFalse;
    }
    if (!editor->open(parent)) {
        return kResultFalse;
    }
    controller.setEditor(editor.get());
    startTimer();
    followEventDescriptor();
    return kResultOk;
}

void EditorView::startTimer() {
#if SMTG_OS_LINUX
    if (frame != nullptr &&
        frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) == kResultOk &&
        runLoop != nullptr) {
        runLoop->registerTimer(this, kIdleMilliseconds);
    } else {
        runLoop = nullptr;
    }
#else
    timerId = SetTimer(nullptr, 0, kIdleMilliseconds, onWindowsTimer);
    if (timerId != 0) timedViews()[timerId] = this;
#endif
}

void EditorView::stopTimer() {
#if SMTG_OS_LINUX
    stopWatchingEvents();
    if (runLoop != nullptr) {
        runLoop->unregisterTimer(this);
        runLoop->release();
        runLoop = nullptr;
    }
#else
    if (timerId != 0) {
        KillTimer(nullptr, timerId);
        timedViews().erase(timerId);
        timerId = 0;
    }
#endif
}

tresult PLUGIN_API EditorView::removed() {
    stopTimer();
    if (editor->isOpen()) {
        controller.setEditor(nullptr);
        editor->close();
    }
    return kResultOk;
}

#if SMTG_OS_LINUX
void PLUGIN_API EditorView::onTimer() {
#else
void EditorView::onTimer() {
#endif
    controller.pollProcessor();
    runIdle();
}

#if SMTG_OS_LINUX
void PLUGIN_API EditorView::onFDIsSet(Linux::FileDescriptor) { runIdle(); }
#endif

// Window events, the notifications waiting, redraws; a size the user chose
// in the menu is taken here, and with it a new window connection.
void EditorView::runIdle() {
    if (!editor->isOpen()) return;
    editor->idle();
    followEventDescriptor();
}

void EditorView::followEventDescriptor() {
#if SMTG_OS_LINUX
    const int descriptor = editor->isOpen() ? editor->eventDescriptor() : -1;
    const unsigned long window = editor->isOpen() ? editor->windowHandle() : 0;
    if (descriptor == watchedDescriptor && window == watchedWindow) return;
    stopWatchingEvents();
    if (runLoop != nullptr && descriptor >= 0 && runLoop->registerEventHandler(this, descriptor) == kResultOk) {
        watchedDescriptor = descriptor;
        watchedWindow = window;
    }
#endif
}

void EditorView::stopWatchingEvents() {
#if SMTG_OS_LINUX
    if (runLoop != nullptr && watchedDescriptor >= 0) runLoop->unregisterEventHandler(this);
    watchedDescriptor = -1;
    watchedWindow = 0;
#endif
}

ViewRect EditorView::editorSize() const {
    vst::ERect* rect = nullptr;
    editor->getRect(&rect);
    return rect != nullptr ? ViewRect(0, 0, rect->right - rect->left, rect->bottom - rect->top) : ViewRect();
}

// While the host resizes its frame on our request, the size asked for.
tresult PLUGIN_API EditorView::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    *size = resizing ? askedSize : editorSize();
    return kResultOk;
}

// The editor takes only its own size (or the one it asked the host for).
tresult PLUGIN_API EditorView::onSize(ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    ViewRect size;
    getSize(&size);
    return newSize->getWidth() == size.getWidth() && newSize->getHeight() == size.getHeight() ? kResultOk
                                                                                                : kResultFalse;
}

tresult PLUGIN_API EditorView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    ViewRect size;
    getSize(&size);
    rect->right = rect->left + size.getWidth();
    rect->bottom = rect->top + size.getHeight();
    return kResultOk;
}

// The user's choice in the size menu stays first; otherwise the host's
// factor decides over the desktop's (the editor rounds it to an offered size).
tresult PLUGIN_API EditorView::setContentScaleFactor(ScaleFactor factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) return kInvalidArgument;
    host.setHostScaleFactor(factor);
    if (UiScale::isOffered(processScalePreference().chosenPercent())) return kResultOk;
    const int percent = chooseEditorScale(0, factor, 0.0);
    if (percent == editor->getScalePercent()) return kResultOk;
    const bool taken = editor->setScalePercent(percent);
    followEventDescriptor();
    return taken ? kResultOk : kResultFalse;
}

bool EditorView::requestSize(int width, int height) {
    if (frame == nullptr) return false;
    ViewRect wanted(0, 0, width, height);
    askedSize = wanted;
    resizing = true;
    const bool taken = frame->resizeView(this, &wanted) == kResultOk;
    resizing = false;
    // The editor makes its window again at the new size, on a new
    // connection: the host stops watching the old one before it closes.
    if (taken) stopWatchingEvents();
    return taken;
}

tresult PLUGIN_API EditorView::setFrame(IPlugFrame* hostFrame) {
    frame = hostFrame;
    return kResultOk;
}

}  // namespace Graumholt::Vst3
