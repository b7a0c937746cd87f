#include "vst3/Controller.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/GHSynthEditor.h"
#include "engine/Engine.h"
#include "parameters/ParameterTable.h"
#include "engine/ParameterText.h"
#include "engine/TextFormat.h"
#include "pluginterfaces/base/ustring.h"
#include "programs/FactoryPresets.h"
#include "settings/UserSettings.h"
#include "vst3/EditorView.h"
#include "vst3/PluginState.h"
#include "vst3/ProcessorLink.h"

namespace Graumholt::Vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// VST 2.4 hosts show the first eight characters of a name; the short title
// is that same text.
constexpr std::size_t kShortTitleChars = 8;
// Value texts here are not cut to VST 2.4's eight characters: entries show
// their whole names, which also read back unambiguously.
constexpr std::size_t kLongestText = 63;
constexpr const char* kProgramTitle = "Program";
constexpr const char* kBypassTitle = "Bypass";
constexpr const char* kOversamplingTitle = "Oversampling";
constexpr const char* kProgramListName = "Factory Programs";

void toUtf16(const char* text, String128 out) { UString(out, str16BufferSize(String128)).fromAscii(text); }

// The host's text as ASCII (longer texts cut), for comparison with ours.
void fromUtf16(const TChar* text, char* out, int32 size) {
    UString(const_cast<TChar*>(text), str16BufferSize(String128)).toAscii(out, size);
}

// Steps a host may offer for an effect parameter: named entries, or a switch.
int32 stepCountOf(const ParameterInfo& row) {
    if (row.choiceCount > 0) return row.choiceCount - 1;
    return row.toggle ? 1 : 0;
}

int32 stepCountOfId(ParamID id) {
    if (id < static_cast<ParamID>(kNumParameters)) return stepCountOf(kParameters[id]);
    if (id == kProgramChangeId) return kProgramSteps;
    if (id == kOversamplingId) return kOversamplingSteps;
    return id == kHostBypassId ? 1 : 0;
}

}  // namespace

Controller::Controller()
    : factoryBank(std::make_unique<DivASkarnelProgram[]>(kNumPrograms)), rate(Engine::kInitialSampleRate) {
    fillFactoryBank(factoryBank.get(), kNumPrograms);
    showProgram(0);
    values[static_cast<std::size_t>(positionOfId(kProgramChangeId))] = 0.0;
    values[static_cast<std::size_t>(positionOfId(kHostBypassId))] = 0.0;
    // The processor starts with the same factor.
    values[static_cast<std::size_t>(positionOfId(kOversamplingId))] = valueOfOversampling(startingOversampling());
}

Controller::~Controller() { setComponentHandler(nullptr); }

tresult PLUGIN_API Controller::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IEditController)
    QUERY_INTERFACE(iid, obj, IPluginBase::iid, IEditController)
    QUERY_INTERFACE(iid, obj, IEditController::iid, IEditController)
    QUERY_INTERFACE(iid, obj, IUnitInfo::iid, IUnitInfo)
    QUERY_INTERFACE(iid, obj, IConnectionPoint::iid, IConnectionPoint)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API Controller::addRef() { return references.add(); }
uint32 PLUGIN_API Controller::release() { return references.release(this); }

tresult PLUGIN_API Controller::initialize(FUnknown* context) {
    processorPeer.setHostContext(context);
    return kResultOk;
}

tresult PLUGIN_API Controller::terminate() {
    setComponentHandler(nullptr);
    processorPeer.forget();
    link.reset();
    return kResultOk;
}

tresult PLUGIN_API Controller::connect(IConnectionPoint* other) {
    const tresult result = processorPeer.connect(other);
    // The processor may have been connected first: it introduces itself again.
    if (result == kResultOk) processorPeer.send(Message::kHello);
    return result;
}

tresult PLUGIN_API Controller::disconnect(IConnectionPoint* other) {
    const tresult result = processorPeer.disconnect(other);
    if (result == kResultOk) link.reset();
    return result;
}

tresult PLUGIN_API Controller::notify(IMessage* message) {
    IAttributeList* attributes = message != nullptr ? message->getAttributes() : nullptr;
    if (attributes == nullptr) return kInvalidArgument;
    if (isMessage(message, Message::kLink)) {
        int64 token = 0;
        if (attributes->getInt(Message::kTokenKey, token) != kResultOk) return kResultFalse;
        link = ProcessorLink::find(token);  // null for a processor in another process
        return kResultOk;
    }
    if (isMessage(message, Message::kSampleRate)) {
        double hz = 0.0;
        if (attributes->getFloat(Message::kRateKey, hz) != kResultOk || !(hz > 0.0) || !std::isfinite(hz)) {
            return kResultFalse;
        }
        rate = hz;
        if (editor != nullptr) editor->showHostSampleRate();
        return kResultOk;
    }
    return kResultFalse;
}

void Controller::pollProcessor() {
    if (valuesChangePending && componentHandler != nullptr) {
        valuesChangePending = false;
        componentHandler->restartComponent(kParamValuesChanged);
    }
    float left = 0.0f;
    float right = 0.0f;
    if (link != nullptr && editor != nullptr && link->takePeaks(left, right)) editor->showMaxLevel(left, right);
}

void Controller::requestMeterReset() {
    if (link != nullptr) link->requestMeterReset();
}

void Controller::showProgram(int program) {
    for (int index = 0; index < kNumParameters; ++index) {
        values[static_cast<std::size_t>(index)] = factoryBank[program].getValue(index);
    }
    copyText(programName, factoryBank[program].name, DivASkarnelProgram::kNameLength);
    if (editor != nullptr) {
        editor->refreshAll();
        editor->programNameChanged();
    }
}

double Controller::value(int index) const {
    return isParameterIndex(index) ? values[static_cast<std::size_t>(index)].load() : 0.0;
}

void Controller::editFromEditor(int index, double value) {
    if (!isParameterIndex(index)) return;
    const double limited = limitToUnit(value);
    values[static_cast<std::size_t>(index)] = limited;
    if (componentHandler != nullptr) {
        const ParamID id = static_cast<ParamID>(index);
        componentHandler->beginEdit(id);
        componentHandler->performEdit(id, limited);
        componentHandler->endEdit(id);
    }
}

int Controller::oversampling() const {
    return oversamplingOfValue(values[static_cast<std::size_t>(positionOfId(kOversamplingId))].load());
}

void Controller::chooseOversampling(int factor) {
    const double value = valueOfOversampling(factor);
    // The edit first, so the processor has the factor when the host asks for its new delay.
    if (componentHandler != nullptr) {
        componentHandler->beginEdit(kOversamplingId);
        componentHandler->performEdit(kOversamplingId, value);
        componentHandler->endEdit(kOversamplingId);
    }
    setOversamplingValue(value);
}

int Controller::currentProgram() const {
    return programOfValue(values[static_cast<std::size_t>(positionOfId(kProgramChangeId))].load());
}

void Controller::renameProgram(const char* name) {
    copyText(programName, name, DivASkarnelProgram::kNameLength);
    if (editor != nullptr) editor->programNameChanged();
    String128 text = {};
    toUtf16(programName, text);
    processorPeer.sendString(Message::kProgramName, Message::kNameKey, text);
}

tresult PLUGIN_API Controller::setComponentState(IBStream* stream) {
    PluginState state;
    if (!readState(stream, state)) return kResultFalse;
    for (int index = 0; index < kNumParameters; ++index) {
        values[static_cast<std::size_t>(index)] = state.values[static_cast<std::size_t>(index)];
    }
    values[static_cast<std::size_t>(positionOfId(kProgramChangeId))] = valueOfProgram(state.program);
    copyText(programName, state.name, DivASkarnelProgram::kNameLength);
    if (editor != nullptr) {
        editor->refreshAll();
        editor->programNameChanged();
    }
    setOversamplingValue(valueOfOversampling(state.oversampling));
    return kResultOk;
}

void Controller::setOversamplingValue(double value) {
    std::atomic<double>& mirrored = values[static_cast<std::size_t>(positionOfId(kOversamplingId))];
    const bool changed = oversamplingOfValue(value) != oversamplingOfValue(mirrored.load());
    mirrored = value;
    // The processor's delay follows the factor: hosts ask for it again.
    if (changed && componentHandler != nullptr) componentHandler->restartComponent(kLatencyChanged);
    if (changed && editor != nullptr) editor->oversamplingChanged();
}

// The controller keeps nothing of its own: everything lives in the processor's state.
tresult PLUGIN_API Controller::setState(IBStream*) { return kResultOk; }
tresult PLUGIN_API Controller::getState(IBStream*) { return kResultOk; }

int32 PLUGIN_API Controller::getParameterCount() { return kParameterCount; }

tresult PLUGIN_API Controller::getParameterInfo(int32 position, Vst::ParameterInfo& info) {
    if (position < 0 || position >= kParameterCount) return kInvalidArgument;
    info = {};
    info.id = parameterIdAt(position);
    info.unitId = kRootUnitId;
    info.stepCount = stepCountOfId(info.id);
    if (position < kNumParameters) {
        const Graumholt::ParameterInfo& row = kParameters[static_cast<std::size_t>(position)];
        char shortTitle[kShortTitleChars + 1];
        copyText(shortTitle, row.name, kShortTitleChars);
        toUtf16(row.name, info.title);
        toUtf16(shortTitle, info.shortTitle);
        toUtf16(row.label, info.units);
        info.defaultNormalizedValue = factoryBank[0].getValue(position);
        info.flags = Vst::ParameterInfo::kCanAutomate | (info.stepCount > 0 ? Vst::ParameterInfo::kIsList : 0);
    } else if (info.id == kProgramChangeId) {
        toUtf16(kProgramTitle, info.title);
        toUtf16(kProgramTitle, info.shortTitle);
        info.flags = Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kIsList;
    } else if (info.id == kHostBypassId) {
        toUtf16(kBypassTitle, info.title);
        toUtf16(kBypassTitle, info.shortTitle);
        info.flags = Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass;
    } else {
        toUtf16(kOversamplingTitle, info.title);
        toUtf16(kOversamplingTitle, info.shortTitle);
        info.flags = Vst::ParameterInfo::kIsList;  // not kCanAutomate: hosts record no automation of it
    }
    return kResultOk;
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
    char text[kLongestText + 1] = {};
    if (id < static_cast<ParamID>(kNumParameters)) {
        parameterDisplayText(static_cast<int>(id), value, text, kLongestText);
    } else if (id == kProgramChangeId) {
        copyText(text, factoryBank[programOfValue(value)].name, DivASkarnelProgram::kNameLength);
    } else if (id == kHostBypassId) {
        copyText(text, value >= 0.5 ? "on" : "off", kDisplayTextChars);
    } else if (id == kOversamplingId) {
        copyText(text, oversampling::factorLabel(oversamplingOfValue(value)).c_str(), kDisplayTextChars);
    } else {
        return kInvalidArgument;
    }
    toUtf16(text, string);
    return kResultOk;
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& value) {
    if (string == nullptr) return kInvalidArgument;
    char text[128] = {};
    fromUtf16(string, text, sizeof(text));
    if (id < static_cast<ParamID>(kNumParameters)) {
        return parameterValueFromText(static_cast<int>(id), text, value) ? kResultOk : kResultFalse;
    }
    if (id == kProgramChangeId) {
        for (int program = 0; program < kNumPrograms; ++program) {
            if (std::strcmp(text, factoryBank[program].name) == 0) {
                value = valueOfProgram(program);
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    if (id == kHostBypassId && (std::strcmp(text, "on") == 0 || std::strcmp(text, "off") == 0)) {
        value = text[1] == 'n' ? 1.0 : 0.0;
        return kResultOk;
    }
    if (id == kOversamplingId) {
        for (int factor : oversampling::kOfferedFactors) {
            if (oversampling::factorLabel(factor) == text) {
                value = valueOfOversampling(factor);
                return kResultOk;
            }
        }
    }
    return kResultFalse;
}

// List parameters count their entries; the others are plain 0..1 values.
ParamValue PLUGIN_API Controller::normalizedParamToPlain(ParamID id, ParamValue value) {
    const int32 steps = stepCountOfId(id);
    return steps > 0 ? std::floor(limitToUnit(value) * steps + 0.5) : value;
}

ParamValue PLUGIN_API Controller::plainParamToNormalized(ParamID id, ParamValue plain) {
    const int32 steps = stepCountOfId(id);
    return steps > 0 ? limitToUnit(plain / steps) : plain;
}

ParamValue PLUGIN_API Controller::getParamNormalized(ParamID id) {
    const int position = positionOfId(id);
    return position >= 0 ? values[static_cast<std::size_t>(position)].load() : 0.0;
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID id, ParamValue value) {
    const int position = positionOfId(id);
    if (position < 0) return kInvalidArgument;
    const double limited = limitToUnit(value);
    if (id == kProgramChangeId) {
        const int program = programOfValue(limited);
        const bool changed = program != programOfValue(values[static_cast<std::size_t>(position)].load());
        values[static_cast<std::size_t>(position)] = limited;
        if (changed) {
            showProgram(program);
            // Told later, from the editor's timer: a host that changes the
            // program with a lock held (Ardour 7.3's preset loading) would
            // wait for itself if told within its own call.
            valuesChangePending = true;
        }
        return kResultOk;
    }
    if (id == kOversamplingId) {
        setOversamplingValue(limited);
        return kResultOk;
    }
    values[static_cast<std::size_t>(position)] = limited;
    if (editor != nullptr && id < static_cast<ParamID>(kNumParameters)) {
        editor->parameterChanged(static_cast<int>(id), limited);
    }
    return kResultOk;
}

tresult PLUGIN_API Controller::setComponentHandler(IComponentHandler* handler) {
    if (handler == componentHandler) return kResultOk;
    if (componentHandler != nullptr) componentHandler->release();
    componentHandler = handler;
    if (componentHandler != nullptr) componentHandler->addRef();
    return kResultOk;
}

IPlugView* PLUGIN_API Controller::createView(FIDString name) {
    if (name == nullptr || std::strcmp(name, ViewType::kEditor) != 0) return nullptr;
    try {
        return new EditorView(*this);
    } catch (...) {
        return nullptr;
    }
}

tresult PLUGIN_API Controller::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    toUtf16("Root", info.name);
    info.programListId = kFactoryProgramListId;
    return kResultOk;
}

tresult PLUGIN_API Controller::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kInvalidArgument;
    info.id = kFactoryProgramListId;
    toUtf16(kProgramListName, info.name);
    info.programCount = kNumPrograms;
    return kResultOk;
}

tresult PLUGIN_API Controller::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    if (listId != kFactoryProgramListId || programIndex < 0 || programIndex >= kNumPrograms) return kInvalidArgument;
    toUtf16(factoryBank[programIndex].name, name);
    return kResultOk;
}

tresult PLUGIN_API Controller::getProgramInfo(ProgramListID, int32, Vst::CString, String128) { return kResultFalse; }

}  // namespace Graumholt::Vst3
