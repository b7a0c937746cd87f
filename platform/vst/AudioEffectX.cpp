#include "platform/vst/AudioEffectX.h"

#include <cmath>

#include "platform/vst/AEffEditor.h"

namespace {
// Hosts pass key modifiers in the float argument; any float, NaN included,
// must become some int without undefined conversion.
int modifierFrom(float opt) {
    if (!(std::fabs(opt) < 2147483520.0f)) {
        return 0;
    }
    return static_cast<int>(opt);
}
}  // namespace

AudioEffectX::AudioEffectX(vst::HostCallback master, vst::int32 programs, vst::int32 params)
    : AudioEffect(master, programs, params) {}

bool AudioEffectX::sendVstEventsToHost(vst::VstEvents* events) {
    return callHost(vst::audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::ioChanged() { return callHost(vst::audioMasterIOChanged) != 0; }

const char* AudioEffectX::getDirectory() {
    return reinterpret_cast<const char*>(callHost(vst::audioMasterGetDirectory));
}

vst::intptr AudioEffectX::dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case vst::effProcessEvents:
            return processEvents(static_cast<vst::VstEvents*>(ptr));
        case vst::effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case vst::effGetProgramNameIndexed:
            return text != nullptr && getProgramNameIndexed(static_cast<vst::int32>(value), index, text) ? 1 : 0;
        case vst::effGetInputProperties:
            return ptr != nullptr && getInputProperties(index, static_cast<vst::VstPinProperties*>(ptr)) ? 1 : 0;
        case vst::effGetOutputProperties:
            return ptr != nullptr && getOutputProperties(index, static_cast<vst::VstPinProperties*>(ptr)) ? 1 : 0;
        case vst::effGetEffectName:
            return text != nullptr && getEffectName(text) ? 1 : 0;
        case vst::effGetVendorString:
            return text != nullptr && getVendorString(text) ? 1 : 0;
        case vst::effGetProductString:
            return text != nullptr && getProductString(text) ? 1 : 0;
        case vst::effGetVendorVersion:
            return getVendorVersion();
        case vst::effCanDo:
            return text != nullptr ? canDo(text) : 0;
        case vst::effGetTailSize:
            return getGetTailSize();
        case vst::effGetVstVersion:
            return getVstVersion();
        case vst::effEditKeyDown:
            return editor != nullptr && editor->onKeyDown(index, static_cast<int>(value), modifierFrom(opt)) ? 1 : 0;
        case vst::effEditKeyUp:
            return editor != nullptr && editor->onKeyUp(index, static_cast<int>(value), modifierFrom(opt)) ? 1 : 0;
        case vst::effSetEditKnobMode:
            return editor != nullptr && editor->setKnobMode(static_cast<int>(value)) ? 1 : 0;
        case vst::effGetMidiProgramName:
            return ptr != nullptr ? getMidiProgramName(index, static_cast<vst::MidiProgramName*>(ptr)) : 0;
        case vst::effGetCurrentMidiProgram:
            return getCurrentMidiProgram(index, static_cast<vst::MidiProgramName*>(ptr));
        case vst::effGetMidiProgramCategory:
            return ptr != nullptr ? getMidiProgramCategory(index, static_cast<vst::MidiProgramCategory*>(ptr)) : 0;
        case vst::effHasMidiProgramsChanged:
            return hasMidiProgramsChanged(index) ? 1 : 0;
        case vst::effGetMidiKeyName:
            return ptr != nullptr && getMidiKeyName(index, static_cast<vst::MidiKeyName*>(ptr)) ? 1 : 0;
        case vst::effSetTotalSampleToProcess:
            return setTotalSampleToProcess(static_cast<vst::int32>(value));
        case vst::effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case vst::effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        case vst::effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        default:
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
