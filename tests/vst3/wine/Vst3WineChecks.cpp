// The Windows VST3 bundle as a Windows host loads it (LoadLibraryW, InitDll,
// GetPluginFactory), with the same small host as the Linux tests: the
// factory and its classes, stereo-only buses, the program performance
// within 1e-6 of the Linux build's kept rendering, and a state round trip.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/Check.h"
#include "pluginterfaces/gui/iplugview.h"
#include "vst3/ProgramPerformance.h"
#include "vst3/Vst3Host.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The kept rendering, through Wine's drive that maps the Linux root.
std::string referencePath() { return std::string("Z:") + SKARNEL_VST3_REFERENCE; }

WINE_CASE(factory_and_classes) {
    vst3host::Module& module = vst3host::Module::built();
    ASSERT_TRUE(module.ok());
    EXPECT_EQ(2, module.pluginFactory()->countClasses());
    const PClassInfo2 effect = module.classInfo(0);
    EXPECT_EQ(std::string(kVstAudioEffectClass), std::string(effect.category));
    EXPECT_EQ(std::string("Fx|Distortion"), std::string(effect.subCategories));
    EXPECT_EQ(std::string("Graumholt"), std::string(effect.vendor));
}

WINE_CASE(stereo_buses_only) {
    vst3host::Instance instance;
    ASSERT_TRUE(instance.ok());
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement monoOut = SpeakerArr::kMono;
    EXPECT_TRUE(instance.processorRef()->setBusArrangements(&mono, 1, &monoOut, 1) != kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement stereoOut = SpeakerArr::kStereo;
    EXPECT_TRUE(instance.processorRef()->setBusArrangements(&stereo, 1, &stereoOut, 1) == kResultOk);
}

WINE_CASE(performance_within_tolerance_of_linux) {
    const auto reference = vst3host::readFloatFile(referencePath());
    ASSERT_TRUE(reference.has_value());
    vst3host::Instance instance;
    ASSERT_TRUE(instance.ok());
    const std::vector<float> rendered = vst3host::renderProgramPerformance(instance);
    ASSERT_TRUE(rendered.size() == reference->size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        largest = std::fmax(largest, std::fabs(rendered[i] - (*reference)[i]));
        if (std::isnan(rendered[i])) largest = INFINITY;
    }
    std::printf("  largest difference from Linux: %g\n", static_cast<double>(largest));
    EXPECT_TRUE(largest <= vst3host::kPerformanceTolerance);
}

WINE_CASE(state_round_trip) {
    vst3host::Instance first;
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.start(44100.0, 256));
    vst3host::ParameterChangeList changes;
    changes.add(1000, 0, 9 / 55.0);
    changes.add(28, 0, 0.3);
    const vst3host::Stereo input = vst3host::testSignal(256, 44100.0);
    vst3host::Stereo output(256);
    first.process(input, output, 0, 256, &changes);
    const auto state = first.processorState();
    ASSERT_TRUE(state.has_value());
    vst3host::Instance second;
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second.setProcessorState(*state) == kResultOk);
    EXPECT_TRUE(second.processorState() == state);
    EXPECT_TRUE(second.setProcessorState(std::vector<std::uint8_t>(state->begin(), state->end() - 1)) != kResultOk);
}

// Runs the thread's messages (the view's timer among them) for a while.
void pumpMessages(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

WINE_CASE(editor_opens_idles_and_closes_in_a_host_window) {
    vst3host::Instance instance;
    ASSERT_TRUE(instance.ok());
    IPlugView* view = instance.controllerRef()->createView(ViewType::kEditor);
    ASSERT_TRUE(view != nullptr);
    EXPECT_TRUE(view->isPlatformTypeSupported(kPlatformTypeHWND) == kResultTrue);
    EXPECT_TRUE(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue);
    ViewRect size;
    EXPECT_TRUE(view->getSize(&size) == kResultOk);
    EXPECT_EQ(512, size.getWidth());
    EXPECT_EQ(480, size.getHeight());
    HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 560, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent != nullptr);
    EXPECT_TRUE(view->attached(parent, kPlatformTypeHWND) == kResultOk);
    pumpMessages(300);
    EXPECT_TRUE(FindWindowExW(parent, nullptr, nullptr, nullptr) != nullptr);
    EXPECT_TRUE(view->removed() == kResultOk);
    pumpMessages(50);
    EXPECT_TRUE(FindWindowExW(parent, nullptr, nullptr, nullptr) == nullptr);
    view->release();
    DestroyWindow(parent);
}

}  // namespace

int main(int argc, char** argv) { return winecheck::runAll(argc > 1 ? argv[1] : nullptr); }
