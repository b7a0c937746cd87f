#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CHorizontalSlider.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CParamDisplay.h"
#include "platform/gui/CRockerSwitch.h"
#include "platform/gui/CTextLabel.h"

namespace {

struct KnobCase {
    int frameWidth;
    float value;
    int frame;
};

class AnimKnobFrame : public ::testing::TestWithParam<KnobCase> {};

TEST_P(AnimKnobFrame, ShowsTheFrameOfTheTruncatedStripPosition) {
    const KnobCase c = GetParam();
    const int w = c.frameWidth;
    CBitmap* strip = bandedBitmap(128 * w, w, w);
    Owned<CAnimKnob> knob(new CAnimKnob(CRect(10, 10, 10 + w, 10 + w), nullptr, 0, 128, w, strip));
    strip->forget();
    knob->setValue(c.value);
    EXPECT_EQ(knob->frameIndex(), c.frame);

    // The drawn pixels come from that frame.
    PixelImage buffer;
    buffer.resize(100, 100, 0xff000000u);
    CDrawContext context(buffer);
    knob->draw(&context);
    EXPECT_EQ(bandAt(buffer, 10, 10), c.frame);
    EXPECT_EQ(bandAt(buffer, 10 + w - 1, 10 + w - 1), c.frame);
    EXPECT_EQ(buffer.at(10 + w, 10), 0xff000000u);
}

INSTANTIATE_TEST_SUITE_P(Knobs, AnimKnobFrame,
                         ::testing::Values(KnobCase{45, 0.0f, 0}, KnobCase{45, 0.5f, 63}, KnobCase{45, 1.0f, 127},
                                           KnobCase{45, 0.999f, 126}, KnobCase{45, -0.25f, 0},
                                           KnobCase{45, 7.0f, 127}, KnobCase{25, 0.5f, 63},
                                           KnobCase{25, 0.0040f, 0}, KnobCase{25, 0.0079f, 1},
                                           KnobCase{37, 0.75f, 95}, KnobCase{42, 1e30f, 127}));

TEST(AnimKnob, NotANumberShowsTheFirstFrame) {
    Owned<CAnimKnob> knob(new CAnimKnob(CRect(0, 0, 25, 25), nullptr, 0, 128, 25, nullptr));
    knob->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(knob->frameIndex(), 0);
}

TEST(AnimKnob, LinearDragAndWheelNotifyWithinTheRange) {
    RecordingListener listener;
    Owned<CAnimKnob> knob(new CAnimKnob(CRect(0, 0, 25, 25), &listener, 5, 128, 25, nullptr));
    const int savedMode = CControl::getKnobMode();
    CControl::setKnobMode(2);
    knob->setValue(0.5f);
    CPoint p(12, 12);
    ASSERT_EQ(knob->onMouseDown(p, kLButton), kMouseEventHandled);
    p = CPoint(12, -8);  // 20 px up: a tenth of the linear range
    knob->onMouseMoved(p, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6f);
    p = CPoint(12, -28);  // Shift: ten times finer
    knob->onMouseMoved(p, kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.61f, 1e-6f);
    p = CPoint(12, -2000);
    knob->onMouseMoved(p, kLButton);
    EXPECT_EQ(knob->getValue(), 1.0f);
    knob->onMouseUp(p, 0);
    knob->onWheel(CPoint(12, 12), -1.0f, 0);
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-6f);
    EXPECT_EQ(listener.changes.size(), 4u);
    EXPECT_EQ(listener.changes.back().tag, 5);
    CControl::setKnobMode(savedMode);
}

TEST(AnimKnob, CircularModeSetsTheValueFromThePointersAngle) {
    RecordingListener listener;
    Owned<CAnimKnob> knob(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 11, 128, 40, nullptr));
    ASSERT_EQ(CControl::getKnobMode(), 0) << "circular is the default";
    CPoint p(20, 0);  // straight up: the middle of the 270-degree sweep
    knob->onMouseDown(p, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5f);
    p = CPoint(40, 20);  // right: 225 of 270 degrees
    knob->onMouseMoved(p, kLButton);
    EXPECT_NEAR(knob->getValue(), 225.0f / 270.0f, 1e-5f);
    p = CPoint(21, 39);  // below the centre, past the end stop
    knob->onMouseMoved(p, kLButton);
    EXPECT_EQ(knob->getValue(), 1.0f);
    knob->onMouseUp(p, 0);
    EXPECT_EQ(listener.changes.size(), 3u);
}

TEST(OnOffButton, LeftClickFlipsWhatIsShownThenNotifies) {
    RecordingListener listener;
    CBitmap* image = bandedBitmap(16, 32, 16, true);
    Owned<COnOffButton> button(new COnOffButton(CRect(0, 0, 16, 16), &listener, 9, image));
    image->forget();
    PixelImage buffer;
    buffer.resize(16, 16);
    CDrawContext context(buffer);

    button->draw(&context);
    EXPECT_EQ(bandAt(buffer, 0, 0), 0);  // upper half at 0
    CPoint p(5, 5);
    button->onMouseDown(p, kLButton);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f}));
    button->draw(&context);
    EXPECT_EQ(bandAt(buffer, 0, 0), 1);  // lower half otherwise
    button->onMouseDown(p, kLButton);
    EXPECT_EQ(button->getValue(), 0.0f);

    button->setValue(0.3f);  // any value other than 0 shows on; a click turns it off
    button->onMouseDown(p, kLButton);
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(listener.changes.size(), 3u);
}

TEST(OnOffButton, OtherButtonsDoNothingAndModifierClicksAreOfferedFirst) {
    RecordingListener listener;
    Owned<COnOffButton> button(new COnOffButton(CRect(0, 0, 16, 16), &listener, 9, nullptr));
    CPoint p(5, 5);
    EXPECT_EQ(button->onMouseDown(p, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(button->onMouseDown(p, kMButton), kMouseEventNotHandled);
    EXPECT_TRUE(listener.changes.empty());

    button->onMouseDown(p, kLButton | kShift);  // declined: the click toggles
    EXPECT_EQ(listener.modifierClicks, 1);
    EXPECT_EQ(button->getValue(), 1.0f);
    listener.modifierAnswer = 1;  // taken: the button stays
    button->onMouseDown(p, kLButton | kControl);
    EXPECT_EQ(button->getValue(), 1.0f);
    EXPECT_EQ(listener.changes.size(), 1u);
}

class Rocker : public ::testing::Test {
protected:
    RecordingListener listener;
    // Horizontal rocker 44 × 16 at (20, 73) and vertical rocker 12 × 24 at (114, 141).
    Owned<CRockerSwitch> horizontal{new CRockerSwitch(CRect(20, 73, 64, 89), &listener, 13, 16, nullptr, CPoint(),
                                                      CRockerSwitch::kHorizontal)};
    Owned<CRockerSwitch> vertical{new CRockerSwitch(CRect(114, 141, 126, 165), &listener, 6, 12, nullptr, CPoint(),
                                                    CRockerSwitch::kVertical)};
};

TEST_F(Rocker, PressFollowsTheHalfUnderThePointerAndReleaseRests) {
    CPoint p(25, 80);  // left half
    EXPECT_EQ(horizontal->onMouseDown(p, kLButton), kMouseEventHandled);
    p = CPoint(30, 80);  // same half: nothing new
    horizontal->onMouseMoved(p, kLButton);
    p = CPoint(60, 80);  // right half
    horizontal->onMouseMoved(p, kLButton);
    p = CPoint(200, 200);  // outside: the value at the press
    horizontal->onMouseMoved(p, kLButton);
    horizontal->onMouseUp(p, 0);
    EXPECT_EQ(listener.values(), (std::vector<float>{-1.0f, 1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(horizontal->getValue(), 0.0f);
}

TEST_F(Rocker, VerticalRockerReadsUpperAndLowerHalves) {
    CPoint p(120, 160);  // lower half
    vertical->onMouseDown(p, kLButton);
    vertical->onMouseUp(p, 0);
    p = CPoint(120, 145);
    vertical->onMouseDown(p, kLButton);
    vertical->onMouseUp(p, 0);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f, -1.0f, 0.0f}));
}

TEST_F(Rocker, WheelStepsNotifyTheDirectionThenRest) {
    horizontal->onWheel(CPoint(30, 80), 1.0f, 0);
    horizontal->onWheel(CPoint(30, 80), -1.0f, 0);
    EXPECT_EQ(listener.values(), (std::vector<float>{-1.0f, 0.0f, 1.0f, 0.0f}));
}

TEST_F(Rocker, OtherButtonsChangeNothing) {
    CPoint p(25, 80);
    EXPECT_EQ(horizontal->onMouseDown(p, kRButton), kMouseEventNotHandled);
    EXPECT_TRUE(listener.changes.empty());
    EXPECT_EQ(horizontal->getValue(), 0.0f);
}

TEST_F(Rocker, DrawsImageOfTheValueAlongItsOrientation) {
    CBitmap* stacked = bandedBitmap(44, 48, 16, true);
    CBitmap* sideBySide = bandedBitmap(36, 24, 12, false);
    Owned<CRockerSwitch> h(new CRockerSwitch(CRect(0, 0, 44, 16), nullptr, 8, 16, stacked));
    Owned<CRockerSwitch> v(new CRockerSwitch(CRect(50, 0, 62, 24), nullptr, 6, 12, sideBySide, CPoint(),
                                             CRockerSwitch::kVertical));
    stacked->forget();
    sideBySide->forget();
    PixelImage buffer;
    buffer.resize(64, 24);
    CDrawContext context(buffer);
    for (const float value : {-1.0f, 0.0f, 1.0f}) {
        h->setValue(value);
        v->setValue(value);
        h->draw(&context);
        v->draw(&context);
        EXPECT_EQ(bandAt(buffer, 5, 5), static_cast<int>(value) + 1);
        EXPECT_EQ(bandAt(buffer, 55, 5), static_cast<int>(value) + 1);
    }
}

class Slider : public ::testing::Test {
protected:
    RecordingListener listener;
    // The "FilterType" slider: track 82 × 14, handle 14 × 14, travel 68.
    CBitmap* handleImage = bandedBitmap(14, 14, 14);
    CBitmap* trackImage = bandedBitmap(82, 14, 82);
    Owned<CHorizontalSlider> slider{new CHorizontalSlider(CRect(78, 97, 160, 111), &listener, 10, handleImage,
                                                          trackImage)};
    Slider() {
        handleImage->forget();
        trackImage->forget();
        slider->setFreeClick(false);
    }
};

TEST_F(Slider, HandleTravelsTheTrackLessTheHandle) {
    EXPECT_EQ(slider->handleTravel(), 68);
    EXPECT_EQ(slider->handleRect().left, 78);
    slider->setValue(1.0f);
    EXPECT_EQ(slider->handleRect().left, 146);
    slider->setValue(0.5f);
    EXPECT_EQ(slider->handleRect(), CRect(112, 97, 126, 111));
}

TEST_F(Slider, ClickBesideTheHandleDoesNotMoveIt) {
    CPoint p(140, 104);
    slider->onMouseDown(p, kLButton);
    p = CPoint(150, 104);
    slider->onMouseMoved(p, kLButton);
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_TRUE(listener.changes.empty());
}

TEST_F(Slider, DragMovesByTheDistanceAndShiftIsTenTimesFiner) {
    CPoint p(82, 104);  // on the handle at value 0
    ASSERT_EQ(slider->onMouseDown(p, kLButton), kMouseEventHandled);
    p = CPoint(116, 104);  // half the travel
    slider->onMouseMoved(p, kLButton);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    p = CPoint(150, 104);  // another half travel with Shift: a twentieth
    slider->onMouseMoved(p, kLButton | kShift);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.55f);
    p = CPoint(1000, 104);
    slider->onMouseMoved(p, kLButton);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    slider->onMouseUp(p, 0);
    ASSERT_EQ(listener.changes.size(), 3u);
    EXPECT_EQ(listener.changes[0].tag, 10);
}

TEST(ParamDisplay, ShowsTheValueWithTwoDecimals) {
    Owned<CParamDisplay> display(new CParamDisplay(CRect(0, 0, 44, 14)));
    for (const auto& [value, text] : {std::pair{0.5f, "0.50"}, std::pair{0.0f, "0.00"}, std::pair{1.0f, "1.00"},
                                      std::pair{0.125f, "0.12"}, std::pair{-0.5f, "-0.50"}}) {
        display->setValue(value);
        EXPECT_EQ(display->displayText(), text);
    }
}

TEST(TextLabel, OpaqueLabelIsFilledAndFramedTransparentOneDrawsOnlyText) {
    PixelImage buffer;
    buffer.resize(160, 40, 0xff336699u);
    CDrawContext context(buffer);
    Owned<CTextLabel> framed(new CTextLabel(CRect(0, 0, 145, 14), "0: Init"));
    framed->setBackColor(kBlackCColor);
    framed->setFrameColor(kWhiteCColor);
    framed->setTransparency(false);
    framed->draw(&context);
    EXPECT_EQ(buffer.at(0, 0), 0xffffffffu);
    EXPECT_EQ(buffer.at(144, 13), 0xffffffffu);
    EXPECT_EQ(buffer.at(2, 2), 0xff000000u);
    EXPECT_EQ(buffer.at(145, 0), 0xff336699u);

    Owned<CTextLabel> plain(new CTextLabel(CRect(0, 20, 145, 34), nullptr));
    plain->setTransparency(true);
    plain->draw(&context);
    EXPECT_EQ(buffer.at(2, 22), 0xff336699u);  // nothing behind the (empty) text
    plain->setDirty(false);
    plain->setText("Host info");
    EXPECT_TRUE(plain->isDirty());
    EXPECT_STREQ(plain->getText(), "Host info");
}

}  // namespace
