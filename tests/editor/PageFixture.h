#pragma once
// An effect with its editor open offscreen, the controls page shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/ControlsGUI.h"
#include "editor/GHSynthEditor.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CTextLabel.h"
#include "shell/RozEDavez.h"

namespace controlstest {

// Window coordinates of a page position.
constexpr int kPageX = 23;
constexpr int kPageY = 64;

// Automation notifications the host received.
inline int& automationCalls() {
    static int count = 0;
    return count;
}

inline vst::intptr quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    if (opcode == vst::audioMasterAutomate) {
        ++automationCalls();
    }
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

class OpenPage : public ::testing::Test {
protected:
    std::unique_ptr<Graumholt::RozEDavez> effect = std::make_unique<Graumholt::RozEDavez>(&quietHost);
    GHSynthEditor& editor = *static_cast<GHSynthEditor*>(effect->getEditor());
    ControlsGUI* page = nullptr;

    void SetUp() override {
        ASSERT_TRUE(editor.openOffscreen());
        page = editor.getControls();
        ASSERT_NE(page, nullptr);
        editor.idle();
    }
    void TearDown() override { editor.close(); }

    CControl* control(long tag) const { return page->controlForTag(tag); }
    std::string text(int number) const {
        CParamDisplay* display = page->text(number);
        return display != nullptr ? display->displayText() : std::string("<none>");
    }
    // A press and release at a page position with the left button, then an idle.
    void clickPage(int x, int y, int buttons = kLButton) {
        editor.injectClick(x + kPageX, y + kPageY, buttons);
        editor.idle();
    }
    // Centre of a control in page coordinates.
    CPoint centreOf(long tag) const {
        const CRect& r = control(tag)->getViewSize();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::string outputPath(const std::string& name) const {
        std::filesystem::create_directories(SKARNEL_TEST_OUTPUT_DIR);
        return std::string(SKARNEL_TEST_OUTPUT_DIR) + "/" + name;
    }
    void setAndShow(int index, float value) {
        effect->setParameter(index, value);
        editor.idle();
    }
};

}  // namespace controlstest
