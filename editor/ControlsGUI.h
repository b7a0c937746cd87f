#pragma once
#include "parameters/ParameterTable.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CViewContainer.h"

class CAnimKnob;
class CControl;
class COnOffButton;
class CRockerSwitch;
class CHorizontalSlider;
class CParamDisplay;
class CTextLabel;
class EnvelopeDataView;
class OversamplingSelector;

// The controls page: one control per parameter (its tag is the parameter
// index), three command buttons, the oversampling selector, twelve texts, the two curve views and a
// decoration, all at fixed places on skin image 2001. The page listens to
// all its controls and hands every change to the editor's listener; command
// buttons act as momentary buttons. The container owns the views; the
// members below are plain references for the editor's update operations.
class ControlsGUI : public CViewContainer, public CControlListener {
public:
    static constexpr long kTagLoadProgram = 1003;
    static constexpr long kTagSaveProgram = 1004;
    static constexpr long kTagResetMeter = 2001;
    static constexpr long kTagOversampling = 1005;
    static constexpr int kOversamplingImageId = 2055;
    static constexpr int kPageImageId = 2001;
    static constexpr int kDecorationImageId = 3001;
    static constexpr int kKnobFrames = 128;
    static constexpr CColor kInfoTextColor{160, 255, 255, 255};

    ControlsGUI(const CRect& size, CFrame* frame, CControlListener* editorListener);

    // Called by the editor on every idle.
    virtual void idle() {}

    void valueChanged(CDrawContext* context, CControl* control) override;
    long controlModifierClicked(CDrawContext*, CControl*, long) override { return 0; }

    // A command whose dialog stays open after the press keeps its button
    // pressed until releaseCommandButton (user-interface thread).
    void holdCommandButton(long tag) { heldCommand = tag; }
    void releaseCommandButton(long tag);

    // The control with this tag (a parameter index or a command tag), or null.
    CControl* controlForTag(long tag) const;
    // The control that shows parameter `index`'s value, or null: a rocker
    // steps its parameter and rests, and a parameter may have no control.
    CControl* valueControl(int index) const;

    // Texts T1..T12 (T2 and T5 are number displays); null outside 1..12.
    CParamDisplay* text(int number) const;
    CTextLabel* label(int number) const;  // null for T2 and T5
    EnvelopeDataView* fullCurveView() const { return curveE1; }
    EnvelopeDataView* rawCurveView() const { return curveE2; }
    CView* decoration() const { return imageI1; }
    OversamplingSelector* oversampling() const { return oversamplingSelector; }

protected:
    ~ControlsGUI() override = default;

private:
    void build();

    // The control of each parameter index: the page's tag map.
    CControl* parameterControls[Graumholt::kNumParameters] = {};
    bool restingControl[Graumholt::kNumParameters] = {};

    CAnimKnob* knob1 = nullptr;
    CAnimKnob* knob0 = nullptr;
    COnOffButton* button9 = nullptr;
    CAnimKnob* knob5 = nullptr;
    CRockerSwitch* rocker6 = nullptr;
    CTextLabel* textT7 = nullptr;
    CTextLabel* textT8 = nullptr;
    COnOffButton* button7 = nullptr;
    CRockerSwitch* rocker8 = nullptr;
    COnOffButton* button15 = nullptr;
    CAnimKnob* knob11 = nullptr;
    CAnimKnob* knob12 = nullptr;
    CHorizontalSlider* slider10 = nullptr;
    CTextLabel* textT1 = nullptr;
    CParamDisplay* textT2 = nullptr;
    CRockerSwitch* rocker13 = nullptr;
    CRockerSwitch* rocker14 = nullptr;
    CTextLabel* textT3 = nullptr;
    CTextLabel* textT4 = nullptr;
    COnOffButton* button21 = nullptr;
    CAnimKnob* knob16 = nullptr;
    CAnimKnob* knob17 = nullptr;
    CParamDisplay* textT5 = nullptr;
    CTextLabel* textT6 = nullptr;
    CAnimKnob* knob18 = nullptr;
    CAnimKnob* knob19 = nullptr;
    CAnimKnob* knob20 = nullptr;
    CAnimKnob* knob22 = nullptr;
    CAnimKnob* knob23 = nullptr;
    CAnimKnob* knob24 = nullptr;
    CAnimKnob* knob25 = nullptr;
    COnOffButton* button26 = nullptr;
    CAnimKnob* knob27 = nullptr;
    CAnimKnob* knob28 = nullptr;
    CTextLabel* textT9 = nullptr;
    CAnimKnob* knob2 = nullptr;
    CAnimKnob* knob3 = nullptr;
    CAnimKnob* knob4 = nullptr;
    CTextLabel* textT12 = nullptr;
    COnOffButton* loadButton = nullptr;
    COnOffButton* saveButton = nullptr;
    CTextLabel* textT10 = nullptr;
    CTextLabel* textT11 = nullptr;
    COnOffButton* resetMeterButton = nullptr;
    CView* imageI1 = nullptr;
    EnvelopeDataView* curveE1 = nullptr;
    EnvelopeDataView* curveE2 = nullptr;
    OversamplingSelector* oversamplingSelector = nullptr;
    CControlListener* pageListener;
    long heldCommand = 0;
};
