// Identity, capabilities, pins, MIDI events and General MIDI program names.
#include <cstdio>
#include <cstring>

#include "shell/GeneralMidi.h"
#include "shell/RozEDavez.h"
#include "engine/ProductIdentity.h"
#include "engine/TextFormat.h"

namespace Graumholt {

namespace {
constexpr int kMidiNameChars = 63;

// Steps 2-4 of a MIDI program name answer for a channel and a program 0..127.
vst::int32 fillMidiProgramName(vst::int32 channel, int program, vst::MidiProgramName* record) {
    record->midiBankMsb = -1;
    record->midiBankLsb = -1;
    record->reserved = 0;
    record->flags = 0;
    if (channel == GeneralMidi::kDrumChannel) {
        copyText(record->name, "Standard", kMidiNameChars);
        record->midiProgram = 0;
        record->parentCategoryIndex = 0;
        return 1;
    }
    copyText(record->name, GeneralMidi::kProgramNames[program], kMidiNameChars);
    record->midiProgram = static_cast<char>(program);
    record->parentCategoryIndex = GeneralMidi::categoryOf(program);
    return GeneralMidi::kProgramCount;
}
}  // namespace

bool RozEDavez::getEffectName(char* name) {
    copyText(name, ProductIdentity::kEffectName, vst::kMaxEffectNameLen);
    return true;
}

bool RozEDavez::getVendorString(char* text) {
    copyText(text, ProductIdentity::kVendor, vst::kMaxVendorStrLen);
    return true;
}

bool RozEDavez::getProductString(char* text) {
    copyText(text, ProductIdentity::kEffectName, vst::kMaxProductStrLen);
    return true;
}

vst::int32 RozEDavez::getVendorVersion() { return ProductIdentity::kVendorVersion; }

vst::int32 RozEDavez::canDo(char* text) {
    for (const char* capability : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"}) {
        if (std::strcmp(text, capability) == 0) {
            return 1;
        }
    }
    return -1;
}

bool RozEDavez::getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) {
    if (index < 0 || index > 1) {
        return false;
    }
    std::snprintf(properties->label, sizeof(properties->label), "Diva %d", index + 1);
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

vst::int32 RozEDavez::getNumMidiInputChannels() { return 1; }

vst::int32 RozEDavez::processEvents(vst::VstEvents* events) {
    sendVstEventsToHost(events);
    return 1;
}

vst::int32 RozEDavez::getMidiProgramName(vst::int32 channel, vst::MidiProgramName* name) {
    const int program = name->thisProgramIndex;
    if (program < 0 || program >= GeneralMidi::kProgramCount) {
        return 0;
    }
    return fillMidiProgramName(channel, program, name);
}

vst::int32 RozEDavez::getCurrentMidiProgram(vst::int32 channel, vst::MidiProgramName* current) {
    if (channel < 0 || channel > 15 || current == nullptr) {
        return -1;
    }
    const int program = channelPrograms[channel];
    current->thisProgramIndex = program;
    fillMidiProgramName(channel, program, current);
    return program;
}

vst::int32 RozEDavez::getMidiProgramCategory(vst::int32 channel, vst::MidiProgramCategory* category) {
    category->parentCategoryIndex = -1;
    category->flags = 0;
    if (channel == GeneralMidi::kDrumChannel) {
        copyText(category->name, "Drums", kMidiNameChars);
        return 1;
    }
    const int index = category->thisCategoryIndex;
    copyText(category->name, index >= 0 && index < GeneralMidi::kCategoryCount ? GeneralMidi::kCategoryNames[index] : "",
             kMidiNameChars);
    return GeneralMidi::kCategoryCount;
}

bool RozEDavez::getMidiKeyName(vst::int32, vst::MidiKeyName* keyName) {
    keyName->keyName[0] = 0;
    keyName->reserved = 0;
    keyName->flags = 0;
    return false;
}

}  // namespace Graumholt
