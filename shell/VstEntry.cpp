// The library's entry points: hosts call VSTPluginMain (older ones "main").
#include <new>

#include "shell/RozEDavez.h"

#if defined(_WIN32)
#define SKARNEL_EXPORT extern "C" __declspec(dllexport)
#else
#define SKARNEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

vst::AEffect* createEffect(vst::HostCallback audioMaster) {
    if (audioMaster == nullptr || audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;  // not a host we can talk to
    }
    try {
        auto* effect = new Graumholt::RozEDavez(audioMaster);
        return effect->getAeffect();
    } catch (...) {
        return nullptr;  // nothing may escape into the host
    }
}

}  // namespace

SKARNEL_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback audioMaster) { return createEffect(audioMaster); }

#if defined(_WIN32)
// The .def file exports VSTPluginMain a second time under the name "main".
#else
// C++ reserves the name main for the program's entry, so the old-host entry
// gets its symbol name from the assembler.
SKARNEL_EXPORT vst::AEffect* skarnelLegacyMain(vst::HostCallback audioMaster) __asm__("main");
vst::AEffect* skarnelLegacyMain(vst::HostCallback audioMaster) { return createEffect(audioMaster); }
#endif
