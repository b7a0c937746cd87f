#include "platform/gui/AEffGUIEditor.h"

#include <chrono>

#include "platform/gui/CControl.h"

namespace {
std::uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner), ticksAtConstruction(tickCount()) {}

AEffGUIEditor::~AEffGUIEditor() { AEffGUIEditor::close(); }

bool AEffGUIEditor::getRect(vst::ERect** out) {
    if (out == nullptr) {
        return false;
    }
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    return true;
}

void AEffGUIEditor::close() {
    if (frame != nullptr) {
        CFrame* old = frame;
        frame = nullptr;
        old->forget();
    }
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    if (inIdleStuff || frame == nullptr) {
        return;
    }
    IdlePass pass(inIdleStuff);
    frame->idle();
}

void AEffGUIEditor::doIdleStuff() { idle(); }

bool AEffGUIEditor::setKnobMode(int mode) {
    CControl::setKnobMode(mode);
    return true;
}
