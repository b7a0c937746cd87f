#include "vst3/EditRecorder.h"

namespace vst3host {

using namespace Steinberg;

tresult PLUGIN_API EditRecorder::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, IComponentHandler)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API EditRecorder::beginEdit(Vst::ParamID id) {
    edits.push_back({Kind::Begin, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API EditRecorder::performEdit(Vst::ParamID id, Vst::ParamValue value) {
    edits.push_back({Kind::Perform, id, value});
    return kResultOk;
}

tresult PLUGIN_API EditRecorder::endEdit(Vst::ParamID id) {
    edits.push_back({Kind::End, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API EditRecorder::restartComponent(int32 flags) {
    restarts.push_back(flags);
    return kResultOk;
}

}  // namespace vst3host
