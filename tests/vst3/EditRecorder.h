#pragma once
// The host's component handler: records the edits a controller reports (so
// a test sees what a host would write as automation) and restart requests.
#include <vector>

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace vst3host {

class EditRecorder final : public Steinberg::Vst::IComponentHandler {
public:
    enum class Kind { Begin, Perform, End };
    struct Edit {
        Kind kind;
        Steinberg::Vst::ParamID id;
        double value;
    };
    virtual ~EditRecorder() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    std::vector<Edit> edits;
    std::vector<Steinberg::int32> restarts;
};

}  // namespace vst3host
