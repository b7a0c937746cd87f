#pragma once
#include <array>
#include <atomic>
#include <memory>

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "programs/DivASkarnelProgram.h"
#include "vst3/ParameterIds.h"
#include "vst3/PeerMessages.h"
#include "vst3/ReferenceCount.h"

class GHSynthEditor;

namespace Graumholt::Vst3 {

class ProcessorLink;

// The VST3 controller: the parameter list the host shows (the 29 effect
// parameters by their VST 2 indices, a program change over the factory
// programs, the host bypass and the oversampling factor), value texts both
// ways, the factory program list, and a mirror of the processor's state.
// Connected to its processor, it hears the rate and finds the processor's
// link for the meter, and tells it the name a LOAD in the editor gives.
//
// Threads: the host's UI thread; the normalized values are atomics, since
// some hosts read them from other threads.
class Controller final : public Steinberg::Vst::IEditController,
                         public Steinberg::Vst::IUnitInfo,
                         public Steinberg::Vst::IConnectionPoint {
public:
    Controller();
    virtual ~Controller();

    // FUnknown (any thread).
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase (UI thread).
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController (UI thread).
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // IUnitInfo (UI thread): one unit holding the factory program list.
    Steinberg::int32 PLUGIN_API getUnitCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex,
                                                     Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::Vst::CString attributeId,
                                                 Steinberg::Vst::String128 attributeValue) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID, Steinberg::int32) override {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID, Steinberg::int32,
                                                      Steinberg::int16, Steinberg::Vst::String128) override {
        return Steinberg::kResultFalse;
    }
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override { return Steinberg::Vst::kRootUnitId; }
    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType, Steinberg::Vst::BusDirection,
                                               Steinberg::int32, Steinberg::int32,
                                               Steinberg::Vst::UnitID& unitId) override {
        unitId = Steinberg::Vst::kRootUnitId;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32, Steinberg::int32,
                                                     Steinberg::IBStream*) override {
        return Steinberg::kResultFalse;
    }

    // IConnectionPoint (UI thread).
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // ----- for the editor (UI thread) -----------------------------------------
    // The mirrored value of a parameter index.
    double value(int index) const;
    // An edit made in the editor: to the host as one begin/perform/end edit.
    void editFromEditor(int index, double value);
    // The mirrored oversampling factor, and the editor's choice of another:
    // to the host as one begin/perform/end edit of the list parameter.
    int oversampling() const;
    void chooseOversampling(int factor);
    int currentProgram() const;
    const char* currentProgramName() const { return programName; }
    // Renames the current program here and in the processor's state.
    void renameProgram(const char* name);
    // The rate the processor last said it runs at (the engine's starting
    // rate until it says).
    double sampleRate() const { return rate; }
    // From the open editor's timer, outside any host call: tells the host
    // about a program change it made (the values to read again) and hands
    // the processor's latest peaks to the editor.
    void pollProcessor();
    // The editor's meter restarts at the processor's next block.
    void requestMeterReset();
    // The open editor, told about host changes (null: none).
    void setEditor(GHSynthEditor* view) { editor = view; }

private:
    // Takes a factory program's values and name into the mirror, as the
    // processor does when the program changes.
    void showProgram(int program);
    // Mirrors the oversampling value; a new factor asks the host to read the
    // processor's latency again.
    void setOversamplingValue(double value);

    ReferenceCount references;
    std::unique_ptr<DivASkarnelProgram[]> factoryBank;
    std::array<std::atomic<double>, kParameterCount> values{};
    Steinberg::Vst::IComponentHandler* componentHandler = nullptr;
    char programName[DivASkarnelProgram::kNameLength + 1] = {};
    GHSynthEditor* editor = nullptr;
    PeerMessages processorPeer;
    std::shared_ptr<ProcessorLink> link;  // null until the processor says where
    double rate;
    bool valuesChangePending = false;
};

}  // namespace Graumholt::Vst3
