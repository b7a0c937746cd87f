#include "platform/vst/AudioEffect.h"

#include <cmath>

#include "platform/vst/AEffEditor.h"

namespace {

// These entries are the only functions a host calls. No C++ exception may
// unwind into a host (it would abort the process), so each one ends any
// exception here and answers as an effect without the request would. The
// operations that can fail (growing the buffers, opening the editor) undo
// or avoid their partial work themselves, so the effect stays usable.

vst::intptr dispatchEntry(vst::AEffect* e, vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr,
                          float opt) {
    AudioEffect* effect = AudioEffect::fromAeffect(e);
    if (effect == nullptr) {
        return 0;
    }
    vst::intptr result = 0;
    try {
        result = effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        result = 0;
    }
    if (opcode == vst::effClose) {
        delete effect;  // the host gives the record up with this call
        return 0;
    }
    return result;
}

// The accumulating and double-precision entries exist for hosts that call
// them anyway; the effect does not support them, so they leave the outputs.
void processAccumulatingEntry(vst::AEffect*, float**, float**, vst::int32) {}
void processDoubleEntry(vst::AEffect*, double**, double**, vst::int32) {}

void processReplacingEntry(vst::AEffect* e, float** inputs, float** outputs, vst::int32 frames) {
    AudioEffect* effect = AudioEffect::fromAeffect(e);
    if (effect == nullptr || inputs == nullptr || outputs == nullptr) {
        return;
    }
    try {
        effect->processReplacing(inputs, outputs, frames);
    } catch (...) {
        // Nothing in the chain throws; should that change, the host keeps running.
    }
}

void setParameterEntry(vst::AEffect* e, vst::int32 index, float value) {
    if (AudioEffect* effect = AudioEffect::fromAeffect(e)) {
        try {
            effect->setParameter(index, value);
        } catch (...) {
            // The value is stored before anything that could throw (the editor's notice).
        }
    }
}

float getParameterEntry(vst::AEffect* e, vst::int32 index) {
    AudioEffect* effect = AudioEffect::fromAeffect(e);
    try {
        return effect != nullptr ? effect->getParameter(index) : 0.0f;
    } catch (...) {
        return 0.0f;
    }
}

}  // namespace

AudioEffect::AudioEffect(vst::HostCallback master, vst::int32 programs, vst::int32 params)
    : audioMaster(master), numPrograms(programs), numParams(params) {
    cEffect.magic = vst::kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processAccumulatingEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = vst::fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = processDoubleEntry;
}

AudioEffect::~AudioEffect() {
    delete editor;
    editor = nullptr;
}

AudioEffect* AudioEffect::fromAeffect(vst::AEffect* effect) {
    if (effect == nullptr || effect->magic != vst::kEffectMagic) {
        return nullptr;
    }
    return static_cast<AudioEffect*>(effect->object);
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    if (editor != nullptr) {
        cEffect.flags |= vst::effFlagsHasEditor;
    } else {
        cEffect.flags &= ~vst::effFlagsHasEditor;
    }
}

void AudioEffect::canProcessReplacing(bool state) {
    if (state) {
        cEffect.flags |= vst::effFlagsCanReplacing;
    } else {
        cEffect.flags &= ~vst::effFlagsCanReplacing;
    }
}

void AudioEffect::isSynth(bool state) {
    if (state) {
        cEffect.flags |= vst::effFlagsIsSynth;
    } else {
        cEffect.flags &= ~vst::effFlagsIsSynth;
    }
}

void AudioEffect::programsAreChunks(bool state) {
    if (state) {
        cEffect.flags |= vst::effFlagsProgramChunks;
    } else {
        cEffect.flags &= ~vst::effFlagsProgramChunks;
    }
}

vst::intptr AudioEffect::callHost(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

vst::int32 AudioEffect::getMasterVersion() {
    if (audioMaster == nullptr) {
        return 0;
    }
    vst::intptr version = audioMaster(&cEffect, vst::audioMasterVersion, 0, 0, nullptr, 0.0f);
    return version == 0 ? 0 : static_cast<vst::int32>(version);
}

void AudioEffect::setParameterAutomated(vst::int32 index, float value) {
    setParameter(index, value);
    callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

// A window that cannot be built completely is taken down again, so the
// editor is either open with its whole view tree or closed.
bool AudioEffect::openEditor(void* parentWindow) {
    try {
        return editor->open(parentWindow);
    } catch (...) {
        editor->close();
        throw;
    }
}

vst::intptr AudioEffect::dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case vst::effOpen:
            open();
            return 0;
        case vst::effClose:
            close();
            return 0;
        case vst::effSetProgram:
            if (value >= 0 && value < numPrograms) {
                setProgram(static_cast<vst::int32>(value));
            }
            return 0;
        case vst::effGetProgram:
            return getProgram();
        case vst::effSetProgramName:
            if (text != nullptr) {
                setProgramName(text);
            }
            return 0;
        case vst::effGetProgramName:
            if (text != nullptr) {
                getProgramName(text);
            }
            return 0;
        case vst::effGetParamLabel:
            if (text != nullptr) {
                getParameterLabel(index, text);
            }
            return 0;
        case vst::effGetParamDisplay:
            if (text != nullptr) {
                getParameterDisplay(index, text);
            }
            return 0;
        case vst::effGetParamName:
            if (text != nullptr) {
                getParameterName(index, text);
            }
            return 0;
        case vst::effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case vst::effSetBlockSize:
            setBlockSize(static_cast<vst::int32>(value));
            return 0;
        case vst::effMainsChanged:
            if (value == 0) {
                suspend();
            } else {
                resume();
            }
            return 0;
        case vst::effEditGetRect:
            if (editor != nullptr && ptr != nullptr) {
                return editor->getRect(static_cast<vst::ERect**>(ptr)) ? 1 : 0;
            }
            return 0;
        case vst::effEditOpen:
            return editor != nullptr && openEditor(ptr) ? 1 : 0;
        case vst::effEditClose:
            if (editor != nullptr) {
                editor->close();
            }
            return 0;
        case vst::effEditIdle:
            if (editor != nullptr) {
                editor->idle();
            }
            return 0;
        case vst::effIdentify:
            return vst::fourCharCode('N', 'v', 'E', 'f');
        default:
            return 0;
    }
}
