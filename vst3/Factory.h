#pragma once
#include "pluginterfaces/base/ipluginbase.h"

namespace Graumholt::Vst3 {

// The module's class factory: the processor ("Fx|Distortion") and its
// controller. One factory lives as long as the module; hosts count
// references on it but never delete it.
//
// Threads: the host's UI thread.
class Factory final : public Steinberg::IPluginFactory3 {
public:
    // FUnknown (any thread).
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // IPluginFactory, IPluginFactory2, IPluginFactory3.
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;
};

// Any thread: the module's one factory.
Factory& moduleFactory();

}  // namespace Graumholt::Vst3
