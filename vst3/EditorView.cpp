#include "vst3/EditorView.h"

#include <cstring>
#if !SMTG_OS_LINUX
#include <windows.h>

#include <map>
#endif

#include "editor/GHSynthEditor.h"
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
    : controller(owner), host(owner), editor(std::make_unique<GHSynthEditor>(&host, nullptr)) {
    controller.addRef();
}

EditorView::~EditorView() {
    removed();
    controller.release();
}

tresult PLUGIN_API EditorView::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugView)
    QUERY_INTERFACE(iid, obj, IPlugView::iid, IPlugView)
#if SMTG_OS_LINUX
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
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
    if (editor->isOpen()) editor->idle();
}

ViewRect EditorView::editorSize() const {
    vst::ERect* rect = nullptr;
    editor->getRect(&rect);
    return rect != nullptr ? ViewRect(0, 0, rect->right - rect->left, rect->bottom - rect->top) : ViewRect();
}

tresult PLUGIN_API EditorView::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    *size = editorSize();
    return kResultOk;
}

// The editor has one size: only that size is taken.
tresult PLUGIN_API EditorView::onSize(ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    const ViewRect size = editorSize();
    return newSize->getWidth() == size.getWidth() && newSize->getHeight() == size.getHeight() ? kResultOk
                                                                                                : kResultFalse;
}

tresult PLUGIN_API EditorView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    const ViewRect size = editorSize();
    rect->right = rect->left + size.getWidth();
    rect->bottom = rect->top + size.getHeight();
    return kResultOk;
}

tresult PLUGIN_API EditorView::setFrame(IPlugFrame* hostFrame) {
    frame = hostFrame;
    return kResultOk;
}

}  // namespace Graumholt::Vst3
