// The module's entry points: the factory, and the load and unload calls each
// platform's hosts make around it.
#include "pluginterfaces/base/ipluginbase.h"
#include "vst3/Factory.h"

#if defined(_WIN32)
#define SKARNEL_VST3_EXPORT extern "C" __declspec(dllexport)
#else
#define SKARNEL_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

SKARNEL_VST3_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return &Graumholt::Vst3::moduleFactory();
}

// Nothing is set up or torn down per load: the factory and every instance
// make what they need themselves.
#if defined(_WIN32)
SKARNEL_VST3_EXPORT bool InitDll() { return true; }
SKARNEL_VST3_EXPORT bool ExitDll() { return true; }
#else
SKARNEL_VST3_EXPORT bool ModuleEntry(void*) { return true; }
SKARNEL_VST3_EXPORT bool ModuleExit() { return true; }
#endif
