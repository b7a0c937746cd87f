// The LV2 entry point of the DSP binary: one plug-in, no extension data.
#include <new>
#include <string>

#include "lv2/PluginIdentity.h"
#include "lv2/core/lv2.h"
#include "lv2/HostOptions.h"
#include "lv2/dsp/Lv2Effect.h"

namespace {

using Graumholt::Lv2Effect;

Lv2Effect* effectOf(LV2_Handle instance) { return static_cast<Lv2Effect*>(instance); }

// No exception may reach the host: a failed construction is a failed instantiation.
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    try {
        std::string folder = bundlePath != nullptr ? bundlePath : "";
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return new Lv2Effect(sampleRate, folder, Graumholt::HostOptions::read(features).maxBlock);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) { effectOf(instance)->connectPort(port, data); }
void activate(LV2_Handle instance) { effectOf(instance)->activate(); }
void run(LV2_Handle instance, uint32_t frames) { effectOf(instance)->run(frames); }
void deactivate(LV2_Handle) {}
void cleanup(LV2_Handle instance) { delete effectOf(instance); }
const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {Graumholt::Lv2Identity::kPluginUri, instantiate, connectPort, activate, run,
                                    deactivate, cleanup, extensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) { return index == 0 ? &kDescriptor : nullptr; }
