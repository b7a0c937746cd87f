#include "editor/GHSynthEditor.h"

#include "editor/ControlsGUI.h"
#include "editor/EditorFrame.h"
#include "editor/EditorHost.h"
#include "editor/EditorScalePreference.h"
#include "editor/MyTabView.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControl.h"
#include "platform/gui/DesktopScale.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/gui/UiScale.h"

namespace {
constexpr int kWindowWidth = 512;  // used when the background image is missing
constexpr int kWindowHeight = 480;
const CRect kPageRect(14, 55, 478, 439);
constexpr int kAboutCentreX = 232;
}  // namespace

GHSynthEditor::GHSynthEditor(Graumholt::EditorHost* owner, AudioEffect* vstEffect)
    : AEffGUIEditor(vstEffect),
      background(new CBitmap(kBackgroundId)),
      host(owner),
      binding(owner, fullCurve, rawCurve),
      scalePreference(&processScalePreference()) {
    const int width = background->isLoaded() ? background->getWidth() : kWindowWidth;
    const int height = background->isLoaded() ? background->getHeight() : kWindowHeight;
    logicalRect = CRect(0, 0, width, height);
    updateRect();
}

void GHSynthEditor::updateRect() {
    const CRect device = UiScale::toDevice(logicalRect, scalePercent > 0 ? scalePercent : UiScale::kNormal);
    rect = vst::ERect{static_cast<vst::int16>(device.top), static_cast<vst::int16>(device.left),
                      static_cast<vst::int16>(device.bottom), static_cast<vst::int16>(device.right)};
}

int GHSynthEditor::getScalePercent() { return resolveScale(true); }

// An offscreen window (tests, screenshots) does not follow the desktop, so
// its pictures are the same on every machine.
int GHSynthEditor::resolveScale(bool consultDesktop) {
    if (scalePercent == 0) {
        const double hostFactor = host != nullptr ? host->hostScaleFactor() : 0.0;
        // The desktop is asked only when neither the user nor the host decided.
        const bool decided = sizeChosenByUserOrHost();
        const double desktop = decided || !consultDesktop ? 0.0 : desktopScaleFactor(systemWindow);
        desktopAskedWithoutWindow = !decided && consultDesktop && systemWindow == nullptr;
        scalePercent = chooseEditorScale(scalePreference->chosenPercent(), hostFactor, desktop);
        updateRect();
    }
    return scalePercent;
}

bool GHSynthEditor::sizeChosenByUserOrHost() const {
    return UiScale::isOffered(scalePreference->chosenPercent()) || (host != nullptr && host->hostScaleFactor() > 0.0);
}

void GHSynthEditor::desktopScaleChanged(double factor) {
    if (scalePercent == 0 || sizeChosenByUserOrHost()) {
        return;
    }
    // Rebuilt in idle, not inside the window's own message; a move back
    // before that idle cancels the change.
    const int percent = chooseEditorScale(0, 0.0, factor);
    pendingScale = percent != scalePercent ? percent : 0;
}

bool GHSynthEditor::getRect(vst::ERect** out) {
    getScalePercent();
    return AEffGUIEditor::getRect(out);
}

void GHSynthEditor::setScalePreference(EditorScalePreference* preference) {
    scalePreference = preference != nullptr ? preference : &processScalePreference();
}

bool GHSynthEditor::setScalePercent(int percent) {
    if (!UiScale::isOffered(percent)) {
        return false;
    }
    if (percent == scalePercent) {
        return true;
    }
    const bool onScreen = frame != nullptr && !frame->isOffscreen();
    if (onScreen) {
        const CRect device = UiScale::toDevice(logicalRect, percent);
        if (host == nullptr || !host->resizeWindow(device.width(), device.height())) {
            return false;  // the host's window stays as it is, and so does ours
        }
    }
    scalePercent = percent;
    updateRect();
    if (frame != nullptr) {
        const int tab = selectedTab();
        void* parent = onScreen ? systemWindow : nullptr;
        open(parent);
        selectTab(tab);
    }
    return true;
}

void GHSynthEditor::chooseScalePercent(int percent) {
    if (UiScale::isOffered(percent)) {
        scalePreference->choose(percent);
        pendingScale = percent;
    }
}

GHSynthEditor::~GHSynthEditor() {
    GHSynthEditor::close();
    background->forget();
}

bool GHSynthEditor::open(void* parentWindow) {
    if (frame != nullptr) {
        close();
    }
    AEffGUIEditor::open(parentWindow);
    const CRect& r = logicalRect;
    frame = new EditorFrame(r, parentWindow, this, resolveScale(parentWindow != nullptr),
                            [this](int percent) { chooseScalePercent(percent); });
    if (desktopAskedWithoutWindow && parentWindow != nullptr) {
        // The size came from the desktop before the host's window existed;
        // the monitor that window is on may draw at another size.
        desktopAskedWithoutWindow = false;
        desktopScaleChanged(desktopScaleFactor(parentWindow));
    }
    frame->setBackground(background);
    buildTabView(CRect(r.left + 9, r.top + 9, r.right - 8, r.bottom - 8));
    frame->redrawAll();
    return true;
}

bool GHSynthEditor::openOffscreen() { return open(nullptr); }

void GHSynthEditor::close() {
    // Stop taking notifications before the views go.
    windowOpen.store(false);
    binding.detach();
    controlsPage = nullptr;
    tabView = nullptr;
    AEffGUIEditor::close();
}

void GHSynthEditor::buildTabView(const CRect& inner) {
    frame->removeAll(true);
    const Owned<CBitmap> tabImage(new CBitmap(kTabImageId));
    CRect tabRect = inner;
    tabRect.bottom -= tabImage->getHeight() / 4;
    tabView = new MyTabView(tabRect, frame, tabImage.get(), nullptr, CTabView::kPositionBottom, this);
    tabView->setTabFontStyle(kBoldFont, kBlackCColor, kTabTextDeselected);
    tabView->setTransparency(true);
    frame->addView(tabView);

    CRect content;
    tabView->getTabViewSize(content);

    Owned<CViewContainer> firstPage(new CViewContainer(content));
    firstPage->setTransparency(true);
    Owned<ControlsGUI> page(buildControlsPage(kPageRect));
    firstPage->addView(page.get());
    controlsPage = page.release();
    mailbox.clear();
    if (host != nullptr) {
        mailbox.setHostSampleRate(host->currentSampleRate());
    }
    binding.attach(controlsPage, frame, mailbox.latestHostSampleRate());
    windowOpen.store(true);
    applyRefreshAll();
    tabView->addTab(firstPage.get(), "Skarnel");
    firstPage.release();

    Owned<CViewContainer> aboutPage(buildAboutPage(kPageRect));
    tabView->addTab(aboutPage.get(), "About");
    aboutPage.release();
    tabView->alignTabs(CTabView::kAlignCenter);
    frame->setDirty();
}

ControlsGUI* GHSynthEditor::buildControlsPage(const CRect& pageRect) {
    return new ControlsGUI(pageRect, frame, this);
}

CViewContainer* GHSynthEditor::getControlsPage() const { return controlsPage; }

CViewContainer* GHSynthEditor::buildAboutPage(const CRect& pageRect) {
    Owned<CViewContainer> page(new CViewContainer(pageRect));
    page->setTransparency(true);
    const struct {
        int id;
        int top;
    } images[] = {{kAboutMiddleId, 100}, {kAboutLowerId, 170}, {kAboutUpperId, 7}};
    for (const auto& image : images) {
        const Owned<CBitmap> bitmap(new CBitmap(image.id));
        const int left = kAboutCentreX - bitmap->getWidth() / 2;
        Owned<CView> view(new CView(CRect(left, image.top, left + bitmap->getWidth(), image.top + bitmap->getHeight())));
        view->setBackground(bitmap.get());
        page->addView(view.get());
        view.release();
    }
    return page.release();
}

void GHSynthEditor::idle() {
    if (frame == nullptr || inIdleStuff) {
        return;
    }
    IdlePass pass(inIdleStuff);
    frame->pumpEvents();
    if (pendingScale != 0 && frame != nullptr) {
        // Rebuilding the view tree here, not in the click that asked for it.
        const int percent = pendingScale;
        pendingScale = 0;
        setScalePercent(percent);
    }
    if (frame != nullptr) {
        deliverNotifications();
        frame->updateDirtyViews();
        if (controlsPage != nullptr) {
            controlsPage->idle();
        }
    }
}

void GHSynthEditor::deliverNotifications() {
    if (controlsPage == nullptr) {
        return;
    }
    float latest[EditorMailbox::kParameters] = {};
    const std::uint32_t changed = mailbox.takeParameters(latest);
    if (mailbox.takeRefreshAll()) {
        mailbox.takeProgramName();
        applyRefreshAll();  // reads every value; the single changes are included
    } else {
        if (mailbox.takeProgramName()) {
            binding.updateProgramText();
        }
        for (int i = 0; i < EditorMailbox::kParameters; ++i) {
            if (changed & (1u << i)) {
                applyParameterChange(i, latest[i]);
            }
        }
    }
    if (mailbox.takeHostSampleRate()) {
        applyHostSampleRate();
    }
    if (mailbox.takeOversampling()) {
        binding.showOversampling();
    }
    float left = 0.0f;
    float right = 0.0f;
    if (mailbox.takePeaks(left, right)) {
        applyMaxLevel(left, right);
    }
    binding.idle();
}

void GHSynthEditor::parameterChanged(int index, double value) {
    if (host != nullptr && windowOpen.load(std::memory_order_acquire)) {
        mailbox.postParameter(index, static_cast<float>(value));
    }
}

void GHSynthEditor::refreshAll() {
    if (host != nullptr && windowOpen.load(std::memory_order_acquire)) {
        mailbox.postRefreshAll();
    }
}

void GHSynthEditor::programNameChanged() {
    if (host != nullptr && windowOpen.load(std::memory_order_acquire)) {
        mailbox.postProgramName();
    }
}

void GHSynthEditor::showHostSampleRate() {
    if (host != nullptr && windowOpen.load(std::memory_order_acquire)) {
        mailbox.postHostSampleRate(host->currentSampleRate());  // read on the thread that set it
    }
}

void GHSynthEditor::oversamplingChanged() {
    if (host != nullptr && windowOpen.load(std::memory_order_acquire)) {
        mailbox.postOversampling();
    }
}

void GHSynthEditor::showMaxLevel(float peakLeft, float peakRight) {
    if (host != nullptr && windowOpen.load(std::memory_order_acquire)) {
        mailbox.postPeaks(peakLeft, peakRight);
    }
}

void GHSynthEditor::applyParameterChange(int index, float value) { binding.parameterChanged(index, value); }
void GHSynthEditor::applyRefreshAll() { binding.refreshAll(); }
void GHSynthEditor::applyHostSampleRate() { binding.showHostSampleRate(mailbox.latestHostSampleRate()); }
void GHSynthEditor::applyMaxLevel(float peakLeft, float peakRight) { binding.showMaxLevel(peakLeft, peakRight); }

void GHSynthEditor::valueChanged(CDrawContext*, CControl* control) { binding.valueChanged(control); }

void GHSynthEditor::injectMouseDown(int x, int y, int buttons) {
    if (frame != nullptr) {
        frame->mouseDown(CPoint(x, y), buttons);
    }
}

void GHSynthEditor::injectMouseMove(int x, int y, int buttons) {
    if (frame != nullptr) {
        frame->mouseMoved(CPoint(x, y), buttons);
    }
}

void GHSynthEditor::injectMouseUp(int x, int y, int buttons) {
    if (frame != nullptr) {
        frame->mouseUp(CPoint(x, y), buttons);
    }
}

void GHSynthEditor::injectClick(int x, int y, int buttons) {
    injectMouseDown(x, y, buttons);
    injectMouseUp(x, y, buttons);
}

void GHSynthEditor::injectWheel(int x, int y, float distance, int buttons) {
    if (frame != nullptr) {
        frame->mouseWheel(CPoint(x, y), distance, buttons);
    }
}

bool GHSynthEditor::renderToPng(const std::string& path) {
    if (frame == nullptr) {
        return false;
    }
    idle();
    return frame->writePng(path);
}

bool GHSynthEditor::selectTab(int index) { return tabView != nullptr && tabView->selectTab(index); }

int GHSynthEditor::selectedTab() const {
    return tabView != nullptr ? static_cast<int>(tabView->getCurrentSelectedTab()) : -1;
}

unsigned long GHSynthEditor::windowHandle() const {
    return frame != nullptr && frame->getPlatformWindow() != nullptr ? frame->getPlatformWindow()->nativeHandle() : 0;
}

int GHSynthEditor::eventDescriptor() const {
    return frame != nullptr && frame->getPlatformWindow() != nullptr ? frame->getPlatformWindow()->eventDescriptor()
                                                                     : -1;
}
