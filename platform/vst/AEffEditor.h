#pragma once
#include "platform/vst/VstAbi.h"

class AudioEffect;

// Base of a plug-in editor as hosts reach it through the dispatcher. The
// defaults describe an editor without a window; subclasses supply one.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor();

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual bool getRect(vst::ERect** rect);
    virtual bool open(void* systemWindow);
    virtual void close();
    virtual bool isOpen() const { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(int character, int virtualKey, int modifier) { return false; }
    virtual bool onKeyUp(int character, int virtualKey, int modifier) { return false; }
    virtual bool setKnobMode(int mode) { return false; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
