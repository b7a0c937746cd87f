#include "editor/GHSynthEditor.h"

#include "shell/RozEDavez.h"

GHSynthEditor::GHSynthEditor(Graumholt::RozEDavez* effect) : AEffEditor(effect), owner(effect) {}

GHSynthEditor::~GHSynthEditor() = default;

bool GHSynthEditor::getRect(vst::ERect** out) {
    if (out == nullptr) {
        return false;
    }
    *out = &rect;
    return true;
}

bool GHSynthEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    return false;
}

void GHSynthEditor::close() { AEffEditor::close(); }

void GHSynthEditor::idle() {}

void GHSynthEditor::parameterChanged(int, double) {}
void GHSynthEditor::refreshAll() {}
void GHSynthEditor::showHostSampleRate() {}
void GHSynthEditor::showMaxLevel(float, float) {}
