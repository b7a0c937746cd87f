#pragma once
#include <memory>

#include "lv2/ui/Lv2EditorHost.h"

class GHSynthEditor;

namespace Graumholt {

// One LV2 UI instance: the editor, opened as a child of the host's window,
// and the editor host that links it to the ports. UI thread only.
class Lv2Ui {
public:
    // UI thread (instantiate and cleanup).
    // scaleFactor: the host's ui:scaleFactor (0: not given); resize: its
    // ui:resize feature (null: none), asked when the user changes the size.
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, double sampleRate, double scaleFactor = 0.0,
          const LV2UI_Resize* resize = nullptr);
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // UI thread: opens the window inside `parent`; false when it could not be made.
    bool open(void* parent);
    // UI thread: the child window, for the host to embed, and its size.
    unsigned long window() const;
    int width() const;
    int height() const;

    // UI thread: a port value from the host.
    void portEvent(std::uint32_t port, float value) { host.portEvent(port, value); }
    // UI thread: input, notifications and redraws, as the host's idle call asks.
    void idle();

private:
    Lv2EditorHost host;
    std::unique_ptr<GHSynthEditor> editor;
};

}  // namespace Graumholt
