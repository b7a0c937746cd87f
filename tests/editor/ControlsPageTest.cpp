// What stands on the controls page, where, with which image and settings,
// and in which order it is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "PageFixture.h"
#include "editor/EnvelopeDataView.h"
#include "editor/OversamplingSelector.h"
#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CHorizontalSlider.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CRockerSwitch.h"

namespace {

using controlstest::kPageX;
using controlstest::kPageY;

enum class Kind { knob, button, horizontalRocker, verticalRocker, slider };

struct ControlCase {
    long tag;
    Kind kind;
    int image;
    CRect rect;
};

const ControlCase kControls[] = {
    {0, Kind::knob, 2020, {25, 292, 70, 337}},
    {1, Kind::knob, 2045, {77, 300, 107, 330}},
    {2, Kind::knob, 2023, {23, 204, 48, 229}},
    {3, Kind::knob, 2022, {62, 204, 87, 229}},
    {4, Kind::knob, 2046, {101, 204, 126, 229}},
    {5, Kind::knob, 2021, {147, 189, 189, 231}},
    {6, Kind::verticalRocker, 2008, {114, 141, 126, 165}},
    {7, Kind::button, 2052, {145, 159, 189, 175}},
    {8, Kind::horizontalRocker, 2019, {145, 141, 189, 157}},
    {9, Kind::button, 2054, {23, 119, 39, 135}},
    {10, Kind::slider, 2012, {78, 97, 160, 111}},
    {11, Kind::knob, 2047, {77, 49, 117, 89}},
    {12, Kind::knob, 2048, {124, 49, 164, 89}},
    {13, Kind::horizontalRocker, 2018, {20, 73, 64, 89}},
    {14, Kind::horizontalRocker, 2018, {179, 73, 223, 89}},
    {15, Kind::button, 2054, {23, 19, 39, 35}},
    {16, Kind::knob, 2044, {249, 42, 286, 79}},
    {17, Kind::knob, 2044, {293, 42, 330, 79}},
    {18, Kind::knob, 2044, {401, 52, 438, 89}},
    {19, Kind::knob, 2043, {349, 74, 374, 99}},
    {20, Kind::knob, 2043, {349, 42, 374, 67}},
    {21, Kind::button, 2054, {242, 19, 258, 35}},
    {22, Kind::knob, 2026, {212, 302, 237, 327}},
    {23, Kind::knob, 2027, {244, 302, 269, 327}},
    {24, Kind::knob, 2028, {276, 302, 301, 327}},
    {25, Kind::knob, 2034, {315, 302, 340, 327}},
    {26, Kind::button, 2017, {249, 241, 315, 257}},
    {27, Kind::knob, 2045, {361, 300, 391, 330}},
    {28, Kind::knob, 2020, {398, 292, 443, 337}},
    {1003, Kind::button, 2014, {23, 241, 67, 257}},
    {1004, Kind::button, 2015, {68, 241, 112, 257}},
    {2001, Kind::button, 2016, {235, 339, 279, 355}},
};

class ControlsPage : public controlstest::OpenPage {};

TEST_F(ControlsPage, EveryControlStandsAtItsPlaceWithItsImageTagAndKind) {
    EXPECT_EQ(page->getViewSize(), CRect(14, 55, 478, 439));
    EXPECT_EQ(page->frameRect(), CRect(23, 64, 487, 448));
    ASSERT_NE(page->getBackground(), nullptr);
    EXPECT_EQ(page->getBackground()->getResourceId(), 2001);
    EXPECT_FALSE(page->getTransparency());

    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.tag);
        CControl* view = control(c.tag);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getTag(), c.tag);
        EXPECT_EQ(view->getViewSize(), c.rect);
        CRect window = c.rect;
        EXPECT_EQ(view->frameRect(), window.offset(kPageX, kPageY));
        EXPECT_EQ(view->getListener(), page);
        ASSERT_NE(view->getBackground(), nullptr);
        EXPECT_EQ(view->getBackground()->getResourceId(), c.image);
        EXPECT_TRUE(view->getBackground()->isLoaded());
        EXPECT_EQ(view->getMin(), 0.0f);
        EXPECT_EQ(view->getMax(), 1.0f);
        switch (c.kind) {
            case Kind::knob: {
                auto* knob = dynamic_cast<CAnimKnob*>(view);
                ASSERT_NE(knob, nullptr);
                EXPECT_EQ(knob->getNumSubPixmaps(), 128);
                EXPECT_EQ(c.rect.width(), c.rect.height());
                EXPECT_EQ(view->getBackground()->getWidth(), 128 * c.rect.width());
                break;
            }
            case Kind::button:
                ASSERT_NE(dynamic_cast<COnOffButton*>(view), nullptr);
                EXPECT_EQ(view->getBackground()->getHeight(), 2 * c.rect.height());
                break;
            case Kind::horizontalRocker:
            case Kind::verticalRocker: {
                auto* rocker = dynamic_cast<CRockerSwitch*>(view);
                ASSERT_NE(rocker, nullptr);
                EXPECT_EQ(rocker->getStyle(), c.kind == Kind::verticalRocker ? CRockerSwitch::kVertical
                                                                             : CRockerSwitch::kHorizontal);
                break;
            }
            case Kind::slider: {
                auto* slider = dynamic_cast<CHorizontalSlider*>(view);
                ASSERT_NE(slider, nullptr);
                EXPECT_FALSE(slider->getFreeClick());
                EXPECT_EQ(slider->handleTravel(), 68);
                slider->setValue(0.0f);
                EXPECT_EQ(slider->handleRect(), CRect(78, 97, 92, 111));
                slider->setValue(1.0f);
                EXPECT_EQ(slider->handleRect(), CRect(146, 97, 160, 111));
                break;
            }
        }
    }
    EXPECT_EQ(control(29), nullptr);
    EXPECT_EQ(control(-1), nullptr);
}

struct TextCase {
    int number;
    CRect rect;
    CHoriTxtAlign align;
    CColor colour;
    const char* initial;  // null: a number display
};

const CColor kInfo{160, 255, 255, 255};
const TextCase kTexts[] = {
    {1, {20, 57, 64, 71}, kCenterText, kWhiteCColor, ""},
    {2, {179, 57, 223, 71}, kCenterText, kWhiteCColor, nullptr},
    {3, {20, 96, 64, 110}, kCenterText, kWhiteCColor, "f-mode 1"},
    {4, {179, 96, 223, 110}, kCenterText, kWhiteCColor, "f-mode 2"},
    {5, {241, 81, 295, 95}, kCenterText, kWhiteCColor, nullptr},
    {6, {285, 81, 339, 95}, kCenterText, kWhiteCColor, ""},
    {7, {23, 170, 129, 184}, kLeftText, kWhiteCColor, "distortion preset"},
    {8, {207, 141, 313, 155}, kLeftText, kWhiteCColor, "interpolation"},
    {9, {394, 337, 448, 351}, kCenterText, kWhiteCColor, ""},
    {10, {87, 340, 217, 354}, kLeftText, kInfo, "Host info"},
    {11, {286, 340, 386, 354}, kLeftText, kInfo, "max. level"},
    {12, {23, 264, 168, 278}, kCenterText, kWhiteCColor, "---"},
};

// A page on its own, before any refresh: its construction state.
struct BarePage : ::testing::Test {
    struct Recorder : CControlListener {
        std::vector<std::pair<long, float>> changes;
        void valueChanged(CDrawContext*, CControl* c) override { changes.emplace_back(c->getTag(), c->getValue()); }
    } listener;
    ControlsGUI* page = new ControlsGUI(CRect(14, 55, 478, 439), nullptr, &listener);
    ~BarePage() override { page->forget(); }
};

TEST_F(BarePage, TextsHaveTheirPlacesColoursAndConstructionTexts) {
    for (const TextCase& t : kTexts) {
        SCOPED_TRACE(t.number);
        CParamDisplay* display = page->text(t.number);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->getViewSize(), t.rect);
        EXPECT_EQ(display->getHoriAlign(), t.align);
        EXPECT_EQ(display->getFontColor(), t.colour);
        EXPECT_EQ(display->getFont().size, 9);
        EXPECT_FALSE(display->getFont().bold);
        EXPECT_EQ(display->getTransparency(), t.number != 12);
        if (t.initial != nullptr) {
            ASSERT_NE(page->label(t.number), nullptr);
            EXPECT_EQ(display->displayText(), t.initial);
        } else {
            EXPECT_EQ(page->label(t.number), nullptr);
            EXPECT_EQ(display->displayText(), "0.00");
        }
    }
    EXPECT_EQ(page->text(12)->getBackColor(), kBlackCColor);
    EXPECT_EQ(page->text(12)->getFrameColor(), kWhiteCColor);
    EXPECT_EQ(page->text(0), nullptr);
    EXPECT_EQ(page->text(13), nullptr);
}

TEST_F(BarePage, EveryControlStartsAtZero) {
    for (const ControlCase& c : kControls) {
        EXPECT_EQ(page->controlForTag(c.tag)->getValue(), 0.0f) << c.tag;
    }
    EXPECT_EQ(page->fullCurveView()->points, nullptr);
    EXPECT_EQ(page->rawCurveView()->points, nullptr);
}

TEST_F(BarePage, ViewsAreDrawnInTheirOrder) {
    auto t = [&](long tag) -> CView* { return page->controlForTag(tag); };
    auto x = [&](int number) -> CView* { return page->text(number); };
    const std::vector<CView*> expected = {
        t(0),  t(1),  t(15), t(11), t(12), t(10), t(13), x(3),  x(1),  t(14), x(4),  x(2),
        t(21), t(16), x(5),  t(17), x(6),  t(18), t(20), t(19), t(9),  page->fullCurveView(),
        page->rawCurveView(), t(6), t(2), t(3), t(4), t(7), t(8), t(5), x(7), x(8), t(22), t(23),
        t(24), t(25), t(27), t(28), x(9), x(10), t(2001), x(11), t(1003), t(1004), t(26), x(12),
        page->decoration(), t(ControlsGUI::kTagOversampling)};
    ASSERT_EQ(page->getNbViews(), static_cast<int>(expected.size()));
    for (int i = 0; i < page->getNbViews(); ++i) {
        EXPECT_EQ(page->getView(i), expected[static_cast<std::size_t>(i)]) << "position " << i;
    }
    CView* decoration = page->decoration();
    EXPECT_EQ(decoration->getViewSize(), CRect(324, 172, 445, 213));
    EXPECT_EQ(decoration->getBackground()->getResourceId(), 3001);
    EXPECT_FALSE(decoration->getTransparency());
    CView* selector = page->oversampling();
    EXPECT_EQ(selector->getViewSize(), CRect(330, 140, 450, 156));
    EXPECT_EQ(selector->getBackground()->getResourceId(), ControlsGUI::kOversamplingImageId);
}

TEST_F(BarePage, CurveViewsHaveTheirScalesAndStyles) {
    const EnvelopeDataView* e1 = page->fullCurveView();
    const EnvelopeDataView* e2 = page->rawCurveView();
    EXPECT_EQ(e1->getViewSize(), CRect(22, 141, 108, 165));
    EXPECT_EQ(e1->scale, 11.0);
    EXPECT_EQ(e1->baselineOffset, -12);
    EXPECT_TRUE(e1->closeToBaseline);
    EXPECT_FALSE(e1->gradient);
    EXPECT_EQ(e2->getViewSize(), CRect(204, 140, 303, 214));
    EXPECT_EQ(e2->scale, 36.0);
    EXPECT_EQ(e2->baselineOffset, -37);
    EXPECT_FALSE(e2->closeToBaseline);
    EXPECT_TRUE(e2->gradient);
    EXPECT_TRUE(e1->getTransparency());
    EXPECT_EQ(e1->lineColor, kWhiteCColor);
}

TEST_F(BarePage, ForwardsEveryChangeAndCommandButtonsSpringBack) {
    CPoint inside(30, 250);
    // A command button: the listener sees the press (value 1), then the button is 0 again.
    for (long tag : {ControlsGUI::kTagLoadProgram, ControlsGUI::kTagSaveProgram, ControlsGUI::kTagResetMeter}) {
        listener.changes.clear();
        CControl* button = page->controlForTag(tag);
        const CRect& r = button->getViewSize();
        inside = CPoint(r.left + 2, r.top + 2);
        for (int press = 0; press < 2; ++press) {
            CPoint where(inside.x + 14, inside.y + 55);  // the page's parent coordinates
            page->onMouseDown(where, kLButton);
            page->onMouseUp(where, kLButton);
            EXPECT_EQ(button->getValue(), 0.0f) << tag;
        }
        ASSERT_EQ(listener.changes.size(), 2u) << tag;
        EXPECT_EQ(listener.changes[0], std::make_pair(tag, 1.0f));
    }
    // A parameter button keeps its state.
    CControl* bypass = page->controlForTag(26);
    CPoint where(bypass->getViewSize().left + 14 + 3, bypass->getViewSize().top + 55 + 3);
    page->onMouseDown(where, kLButton);
    EXPECT_EQ(bypass->getValue(), 1.0f);
    // The right button changes nothing on a button or a rocker.
    listener.changes.clear();
    page->onMouseDown(where, kRButton);
    CControl* rocker = page->controlForTag(6);
    CPoint onRocker(rocker->getViewSize().left + 14 + 5, rocker->getViewSize().top + 55 + 20);
    page->onMouseDown(onRocker, kRButton);
    EXPECT_TRUE(listener.changes.empty());
    EXPECT_EQ(bypass->getValue(), 1.0f);
}

TEST_F(ControlsPage, KnobsShowTheFrameOfTheirValue) {
    struct {
        int index;
        float value;
        int frame;
    } cases[] = {{0, 0.0f, 0}, {0, 0.5f, 63}, {0, 1.0f, 127}, {0, 0.999f, 126}, {28, 0.5f, 63},
                 {11, 0.5f, 63}, {19, 0.25f, 31}, {16, 0.75f, 95}};
    for (const auto& c : cases) {
        setAndShow(c.index, c.value);
        auto* knob = dynamic_cast<CAnimKnob*>(control(c.index));
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->frameIndex(), c.frame) << c.index << " at " << c.value;
    }
}

TEST_F(ControlsPage, AKnobDrawsItsFrameOverThePage) {
    // The 45-pixel knob of "Volume" at two values: the window differs inside the knob only.
    setAndShow(28, 0.0f);
    const PixelImage before = editor.getFrame()->getBuffer();
    setAndShow(28, 1.0f);
    const PixelImage& after = editor.getFrame()->getBuffer();
    const CRect knob(398 + kPageX, 292 + kPageY, 443 + kPageX, 337 + kPageY);
    const CRect volumeText(394 + kPageX, 337 + kPageY, 448 + kPageX, 351 + kPageY);
    int changedInside = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (before.at(x, y) != after.at(x, y)) {
                const CPoint p(x, y);
                ASSERT_TRUE(knob.pointInside(p) || volumeText.pointInside(p)) << x << "," << y;
                changedInside += knob.pointInside(p) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(changedInside, 20);
}

}  // namespace
