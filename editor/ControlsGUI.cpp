#include "editor/ControlsGUI.h"

#include <map>

#include "editor/EnvelopeDataView.h"
#include "editor/OversamplingSelector.h"
#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CHorizontalSlider.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CRockerSwitch.h"
#include "platform/gui/CTextLabel.h"

namespace {

// The skin images the page shows; loaded once per page and shared by its views.
class PageImages {
public:
    PageImages() {
        try {
            for (int id : {2001, 2008, 2011, 2012, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 2026,
                           2027, 2028, 2034, 2043, 2044, 2045, 2046, 2047, 2048, 2052, 2054, 2055, 3001}) {
                Owned<CBitmap> image(new CBitmap(id));
                images[id] = image.get();
                image.release();
            }
        } catch (...) {
            forgetAll();  // no destructor runs for a half-built object
            throw;
        }
    }
    ~PageImages() { forgetAll(); }
    PageImages(const PageImages&) = delete;
    PageImages& operator=(const PageImages&) = delete;
    CBitmap* operator[](int id) const { return images.at(id); }

private:
    void forgetAll() {
        for (auto& entry : images) {
            entry.second->forget();
        }
    }

    std::map<int, CBitmap*> images;
};

}  // namespace

ControlsGUI::ControlsGUI(const CRect& r, CFrame*, CControlListener* editorListener)
    : CViewContainer(r), pageListener(editorListener) {
    build();
}

void ControlsGUI::build() {
    const PageImages images;
    setBackground(images[kPageImageId]);
    setDirty();

    // Every view is freed again if the page cannot take it.
    auto add = [this](auto* created) {
        Owned view(created);
        addView(view.get());
        return view.release();
    };
    // A knob, button, rocker or slider whose tag is a parameter index is that
    // parameter's control.
    auto bind = [this](auto* control) {
        const long tag = control->getTag();
        if (tag >= 0 && tag < Graumholt::kNumParameters) {
            parameterControls[tag] = control;
        }
        return control;
    };
    // A knob is one square frame of its strip.
    auto knob = [&](long tag, int image, int left, int top, int side) {
        CBitmap* strip = images[image];
        const int frame = strip->isLoaded() ? strip->getWidth() / kKnobFrames : side;
        return bind(add(new CAnimKnob(CRect(left, top, left + side, top + side), this, tag, kKnobFrames, frame, strip)));
    };
    auto button = [&](long tag, int image, const CRect& rect) {
        return bind(add(new COnOffButton(rect, this, tag, images[image])));
    };
    auto rocker = [&](long tag, int image, const CRect& rect, CRockerSwitch::Style style) {
        CBitmap* bitmap = images[image];
        const int imageSize = style == CRockerSwitch::kHorizontal ? bitmap->getHeight() / 3 : bitmap->getWidth() / 3;
        restingControl[tag] = true;
        return bind(add(new CRockerSwitch(rect, this, tag, imageSize, bitmap, CPoint(), style)));
    };
    auto textLabel = [&](const CRect& rect, const char* initial, CHoriTxtAlign align,
                         const CColor& colour = kWhiteCColor) {
        auto* label = new CTextLabel(rect, initial);
        label->setFont(kNormalFontVerySmall);
        label->setFontColor(colour);
        label->setTransparency(true);
        label->setHoriAlign(align);
        return add(label);
    };
    auto numberDisplay = [&](const CRect& rect) {
        auto* display = new CParamDisplay(rect);
        display->setFont(kNormalFontVerySmall);
        display->setFontColor(kWhiteCColor);
        display->setTransparency(true);
        display->setHoriAlign(kCenterText);
        return add(display);
    };

    knob0 = knob(0, 2020, 25, 292, 45);
    knob1 = knob(1, 2045, 77, 300, 30);
    button15 = button(15, 2054, CRect(23, 19, 39, 35));
    knob11 = knob(11, 2047, 77, 49, 40);
    knob12 = knob(12, 2048, 124, 49, 40);
    slider10 = bind(add(new CHorizontalSlider(CRect(78, 97, 160, 111), this, 10, images[2011], images[2012], CPoint())));
    slider10->setFreeClick(false);
    rocker13 = rocker(13, 2018, CRect(20, 73, 64, 89), CRockerSwitch::kHorizontal);
    textT3 = textLabel(CRect(20, 96, 64, 110), "f-mode 1", kCenterText);
    textT1 = textLabel(CRect(20, 57, 64, 71), "", kCenterText);
    rocker14 = rocker(14, 2018, CRect(179, 73, 223, 89), CRockerSwitch::kHorizontal);
    textT4 = textLabel(CRect(179, 96, 223, 110), "f-mode 2", kCenterText);
    textT2 = numberDisplay(CRect(179, 57, 223, 71));
    button21 = button(21, 2054, CRect(242, 19, 258, 35));
    knob16 = knob(16, 2044, 249, 42, 37);
    textT5 = numberDisplay(CRect(241, 81, 295, 95));
    knob17 = knob(17, 2044, 293, 42, 37);
    textT6 = textLabel(CRect(285, 81, 339, 95), "", kCenterText);
    knob18 = knob(18, 2044, 401, 52, 37);
    knob20 = knob(20, 2043, 349, 42, 25);
    knob19 = knob(19, 2043, 349, 74, 25);
    button9 = button(9, 2054, CRect(23, 119, 39, 135));

    curveE1 = add(new EnvelopeDataView(CRect(22, 141, 108, 165), 11.0, -12));
    curveE2 = add(new EnvelopeDataView(CRect(204, 140, 303, 214), 36.0, -37));
    curveE2->closeToBaseline = false;
    curveE2->gradient = true;

    rocker6 = rocker(6, 2008, CRect(114, 141, 126, 165), CRockerSwitch::kVertical);
    knob2 = knob(2, 2023, 23, 204, 25);
    knob3 = knob(3, 2022, 62, 204, 25);
    knob4 = knob(4, 2046, 101, 204, 25);
    button7 = button(7, 2052, CRect(145, 159, 189, 175));
    rocker8 = rocker(8, 2019, CRect(145, 141, 189, 157), CRockerSwitch::kHorizontal);
    knob5 = knob(5, 2021, 147, 189, 42);
    textT7 = textLabel(CRect(23, 170, 129, 184), "distortion preset", kLeftText);
    textT8 = textLabel(CRect(207, 141, 313, 155), "interpolation", kLeftText);
    knob22 = knob(22, 2026, 212, 302, 25);
    knob23 = knob(23, 2027, 244, 302, 25);
    knob24 = knob(24, 2028, 276, 302, 25);
    knob25 = knob(25, 2034, 315, 302, 25);
    knob27 = knob(27, 2045, 361, 300, 30);
    knob28 = knob(28, 2020, 398, 292, 45);
    textT9 = textLabel(CRect(394, 337, 448, 351), "", kCenterText);
    textT10 = textLabel(CRect(87, 340, 217, 354), "Host info", kLeftText, kInfoTextColor);
    resetMeterButton = button(kTagResetMeter, 2016, CRect(235, 339, 279, 355));
    textT11 = textLabel(CRect(286, 340, 386, 354), "max. level", kLeftText, kInfoTextColor);
    loadButton = button(kTagLoadProgram, 2014, CRect(23, 241, 67, 257));
    saveButton = button(kTagSaveProgram, 2015, CRect(68, 241, 112, 257));
    button26 = button(26, 2017, CRect(249, 241, 315, 257));

    textT12 = textLabel(CRect(23, 264, 168, 278), "---", kCenterText);
    textT12->setTransparency(false);
    textT12->setBackColor(kBlackCColor);
    textT12->setFrameColor(kWhiteCColor);

    imageI1 = add(new CView(CRect(324, 172, 445, 213)));
    imageI1->setBackground(images[kDecorationImageId]);
    imageI1->setTransparency(false);

    // Above the badge, away from the sound controls: a setting chosen once
    // more than a value played with.
    oversamplingSelector =
        add(new OversamplingSelector(CRect(330, 140, 450, 156), this, kTagOversampling, images[kOversamplingImageId]));
}

void ControlsGUI::valueChanged(CDrawContext* context, CControl* control) {
    if (pageListener != nullptr) {
        pageListener->valueChanged(context, control);
    }
    if (control == nullptr) {
        return;
    }
    const long tag = control->getTag();
    if ((tag == kTagLoadProgram || tag == kTagSaveProgram || tag == kTagResetMeter) && control->getValue() > 0.5f &&
        tag != heldCommand) {
        control->setValue(0.0f);
    }
}

void ControlsGUI::releaseCommandButton(long tag) {
    if (tag != heldCommand) {
        return;
    }
    heldCommand = 0;
    if (CControl* button = controlForTag(tag)) {
        button->setValue(0.0f);
        button->setDirty();
    }
}

CControl* ControlsGUI::valueControl(int index) const {
    if (index < 0 || index >= Graumholt::kNumParameters || restingControl[index]) {
        return nullptr;
    }
    return parameterControls[index];
}

CControl* ControlsGUI::controlForTag(long tag) const {
    if (tag >= 0 && tag < Graumholt::kNumParameters) {
        return parameterControls[tag];
    }
    switch (tag) {
        case kTagLoadProgram: return loadButton;
        case kTagSaveProgram: return saveButton;
        case kTagResetMeter: return resetMeterButton;
        case kTagOversampling: return oversamplingSelector;
        default: return nullptr;
    }
}

CParamDisplay* ControlsGUI::text(int number) const {
    switch (number) {
        case 2: return textT2;
        case 5: return textT5;
        default: return label(number);
    }
}

CTextLabel* ControlsGUI::label(int number) const {
    switch (number) {
        case 1: return textT1;
        case 3: return textT3;
        case 4: return textT4;
        case 6: return textT6;
        case 7: return textT7;
        case 8: return textT8;
        case 9: return textT9;
        case 10: return textT10;
        case 11: return textT11;
        case 12: return textT12;
        default: return nullptr;
    }
}
