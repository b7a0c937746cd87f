#pragma once
#include "platform/vst/AudioEffect.h"

// The 2.x extensions: events, pin properties, identity strings, can-do,
// MIDI program names. Every default answers "not supported".
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(vst::HostCallback audioMaster, vst::int32 numPrograms, vst::int32 numParams);

    vst::intptr dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) override;

    virtual vst::int32 processEvents(vst::VstEvents* events) { return 0; }
    virtual bool canParameterBeAutomated(vst::int32 index) { return true; }
    virtual bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text) { return false; }
    virtual bool getInputProperties(vst::int32 index, vst::VstPinProperties* properties) { return false; }
    virtual bool getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) { return false; }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual vst::int32 getVendorVersion() { return 0; }
    virtual vst::int32 canDo(char* text) { return 0; }
    virtual vst::int32 getVstVersion() { return 2400; }
    virtual vst::int32 getGetTailSize() { return 0; }
    virtual vst::int32 getMidiProgramName(vst::int32 channel, vst::MidiProgramName* name) { return 0; }
    virtual vst::int32 getCurrentMidiProgram(vst::int32 channel, vst::MidiProgramName* current) { return -1; }
    virtual vst::int32 getMidiProgramCategory(vst::int32 channel, vst::MidiProgramCategory* category) { return 0; }
    virtual bool hasMidiProgramsChanged(vst::int32 channel) { return false; }
    virtual bool getMidiKeyName(vst::int32 channel, vst::MidiKeyName* keyName) { return false; }
    virtual vst::int32 setTotalSampleToProcess(vst::int32 value) { return value; }
    virtual vst::int32 getNumMidiInputChannels() { return 0; }
    virtual vst::int32 getNumMidiOutputChannels() { return 0; }
    // Vendor-specific dispatcher calls (effVendorSpecific); 0 when not understood.
    virtual vst::intptr vendorSpecific(vst::int32 index, vst::intptr value, void* ptr, float opt) { return 0; }

    // Hands an event block to the host (host-callback process-events request).
    bool sendVstEventsToHost(vst::VstEvents* events);
    // The host's answer to the plug-in-directory request, or null.
    const char* getDirectory();
    // Tells the host that the inputs, outputs or initial delay changed;
    // true when it took note.
    bool ioChanged();
};
