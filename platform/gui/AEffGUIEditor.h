#pragma once
#include <cstdint>

#include "platform/gui/CFrame.h"
#include "platform/vst/AEffEditor.h"

// The editor base of the kit: keeps the window rectangle and the root frame,
// and lets the frame redraw what changed on every idle. Subclasses build the
// view tree in open() and call close() here to tear it down.
class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(vst::ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() const override { return frame != nullptr; }
    void idle() override;
    bool setKnobMode(int mode) override;

    virtual void setParameter(long index, float value) {}
    virtual void beginEdit(long index) {}
    virtual void endEdit(long index) {}
    // Called by long-running user-interface work to keep the window alive.
    virtual void doIdleStuff();
    // UI thread: the window's desktop now draws at this factor (2.0 for
    // 200 %), e.g. after a move to another monitor. Ignored here.
    virtual void desktopScaleChanged(double /*factor*/) {}

    CFrame* getFrame() const { return frame; }
    std::uint32_t getTicks() const { return ticksAtConstruction; }

protected:
    vst::ERect rect{0, 0, 0, 0};
    std::uint32_t ticksAtConstruction;
    bool inIdleStuff = false;
    // Marks an idle pass as running for its scope, also when the pass ends
    // by an exception, so idle keeps working after one failed pass.
    class IdlePass {
    public:
        explicit IdlePass(bool& running) : flag(running) { flag = true; }
        ~IdlePass() { flag = false; }
        IdlePass(const IdlePass&) = delete;
        IdlePass& operator=(const IdlePass&) = delete;

    private:
        bool& flag;
    };
    CFrame* frame = nullptr;
};
