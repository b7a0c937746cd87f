#include "lv2/ui/Lv2Ui.h"

#include "editor/GHSynthEditor.h"

namespace Graumholt {

Lv2Ui::Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, double sampleRate, double scaleFactor,
             const LV2UI_Resize* resize)
    : host(write, controller, sampleRate), editor(std::make_unique<GHSynthEditor>(&host, nullptr)) {
    host.setHostSize(scaleFactor, resize);
    host.setEditor(editor.get());
}

Lv2Ui::~Lv2Ui() {
    host.setEditor(nullptr);
    editor->close();
}

bool Lv2Ui::open(void* parent) { return editor->open(parent) && editor->windowHandle() != 0; }

unsigned long Lv2Ui::window() const { return editor->windowHandle(); }

int Lv2Ui::width() const {
    vst::ERect* rect = nullptr;
    editor->getRect(&rect);
    return rect != nullptr ? rect->right - rect->left : 0;
}

int Lv2Ui::height() const {
    vst::ERect* rect = nullptr;
    editor->getRect(&rect);
    return rect != nullptr ? rect->bottom - rect->top : 0;
}

void Lv2Ui::idle() { editor->idle(); }

}  // namespace Graumholt
