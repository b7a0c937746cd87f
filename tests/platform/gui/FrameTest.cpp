#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CRockerSwitch.h"
#include "platform/gui/CTextLabel.h"

namespace {

// Counts how often it is drawn.
class CountingView : public CView {
public:
    explicit CountingView(const CRect& size) : CView(size) {}
    void draw(CDrawContext* context) override {
        ++draws;
        context->setFillColor(CColor{0, 200, 0, 255});
        context->fillRect(size);
        CView::draw(context);
    }
    int draws = 0;
};

class Frame : public ::testing::Test {
protected:
    Owned<CFrame> frame{new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr)};
    CViewContainer* page = new CViewContainer(CRect(20, 10, 180, 90));  // owned by the frame
    CountingView* left = new CountingView(CRect(0, 0, 40, 40));
    CountingView* right = new CountingView(CRect(100, 0, 140, 40));
    CTextLabel* label = new CTextLabel(CRect(0, 50, 100, 64), "88888888");

    Frame() {
        frame->setBackgroundColor(CColor{10, 20, 30, 255});
        page->setTransparency(true);
        frame->addView(page);
        page->addView(left);
        page->addView(right);
        label->setTransparency(true);
        page->addView(label);
        frame->updateDirtyViews();
    }
    std::uint32_t at(int x, int y) const { return frame->getBuffer().at(x, y); }
};

TEST_F(Frame, IdleRedrawsOnlyWhatChanged) {
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 1);
    EXPECT_EQ(at(25, 15), 0xff00c800u);  // page offset applied: (5, 5) of the left view
    frame->idle();  // nothing changed: nothing drawn
    EXPECT_EQ(left->draws, 1);
    right->setDirty();
    frame->idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 2);
}

TEST_F(Frame, NewTextReplacesTheOldOneOnATransparentLabel) {
    int inkBefore = 0;
    for (int x = 20; x < 120; ++x) {
        inkBefore += at(x, 67) != 0xff0a141eu;
    }
    ASSERT_GT(inkBefore, 0);
    label->setText("");
    frame->idle();
    for (int y = 60; y < 74; ++y) {
        for (int x = 20; x < 120; ++x) {
            ASSERT_EQ(at(x, y), 0xff0a141eu) << "old text left at " << x << "," << y;
        }
    }
}

TEST_F(Frame, RemovingAViewUncoversWhatIsBehindIt) {
    page->removeView(left);
    frame->idle();
    EXPECT_EQ(at(25, 15), 0xff0a141eu);
    EXPECT_EQ(right->draws, 1);
}

TEST_F(Frame, MouseGoesToTheTopmostViewAndItsDragFollowsIt) {
    RecordingListener listener;
    auto* button = new COnOffButton(CRect(0, 0, 40, 40), &listener, 7, nullptr);  // over the left view
    page->addView(button);
    frame->mouseDown(CPoint(25, 15), kLButton);
    frame->mouseUp(CPoint(25, 15), 0);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f}));
    frame->mouseDown(CPoint(5, 5), kLButton);  // on the frame's own background: nobody
    frame->mouseWheel(CPoint(150, 80), 1.0f, 0);
    EXPECT_EQ(listener.changes.size(), 1u);

    // A rocker keeps the pointer from press to release, wherever it goes.
    listener.changes.clear();
    auto* rocker = new CRockerSwitch(CRect(50, 0, 94, 16), &listener, 13, 16, nullptr);
    page->addView(rocker);
    frame->mouseDown(CPoint(75, 15), kLButton);     // left half (page x 55)
    frame->mouseMoved(CPoint(125, 15), kLButton);   // over the right view: back to the press value, no change
    frame->mouseMoved(CPoint(110, 15), kLButton);   // right half
    frame->mouseUp(CPoint(190, 95), 0);             // released far away
    EXPECT_EQ(listener.values(), (std::vector<float>{-1.0f, 1.0f, 0.0f}));
    frame->mouseMoved(CPoint(110, 15), kLButton);   // after the release nobody follows
    EXPECT_EQ(listener.changes.size(), 3u);
}

}  // namespace
