// The LV2 entry point of the UI binary: the editor as an X11 UI embedded in
// the host's window and driven by the host's idle calls.
#include <cstring>
#include <cstdint>
#include <memory>

#include "lv2/HostOptions.h"
#include "lv2/PluginIdentity.h"
#include "lv2/ui/Lv2Ui.h"
#include "lv2/ui/ui.h"

namespace {

using Graumholt::Lv2Ui;

constexpr double kSampleRateUntold = 44100.0;

Lv2Ui* uiOf(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle); }

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, uri) == 0) {
            return (*f)->data;
        }
    }
    return nullptr;
}

// No exception may reach the host: any failure is a failed instantiation.
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, Graumholt::Lv2Identity::kPluginUri) != 0) {
        return nullptr;
    }
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (parent == nullptr) {
        return nullptr;
    }
    try {
        const Graumholt::HostOptions options = Graumholt::HostOptions::read(features);
        const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
        auto ui = std::make_unique<Lv2Ui>(write, controller,
                                          options.sampleRate > 0.0 ? options.sampleRate : kSampleRateUntold,
                                          options.uiScaleFactor, resize);
        if (!ui->open(parent)) {
            return nullptr;
        }
        if (resize != nullptr) {
            resize->ui_resize(resize->handle, ui->width(), ui->height());
        }
        if (widget != nullptr) {
            *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(ui->window()));
        }
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete uiOf(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float) || buffer == nullptr) {
        return;  // only plain control values are sent to this UI
    }
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    uiOf(handle)->portEvent(port, value);
}

int idle(LV2UI_Handle handle) {
    try {
        uiOf(handle)->idle();
        return 0;
    } catch (...) {
        return 1;
    }
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri) {
    return uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {Graumholt::Lv2Identity::kUiUri, instantiate, cleanup, portEvent,
                                      extensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
