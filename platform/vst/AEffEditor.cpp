#include "platform/vst/AEffEditor.h"

#include "platform/vst/AudioEffect.h"

AEffEditor::AEffEditor(AudioEffect* owner) : effect(owner) {}

AEffEditor::~AEffEditor() = default;

bool AEffEditor::getRect(vst::ERect** rect) {
    if (rect != nullptr) {
        *rect = nullptr;
    }
    return false;
}

bool AEffEditor::open(void* window) {
    systemWindow = window;
    return false;
}

void AEffEditor::close() { systemWindow = nullptr; }
