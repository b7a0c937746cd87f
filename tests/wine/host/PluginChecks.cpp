// Checks of Skarnel.dll as a Windows host sees it: loaded with LoadLibraryW,
// entered through GetProcAddress, driven only through the effect record.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "host/Check.h"
#include "host/OpenEditor.h"
#include "host/WinePlugin.h"
#include "platform/gui/win32/WicPng.h"

using winecheck::WinePlugin;

namespace {

// Two channels of a test signal and the matching output buffers.
struct StereoBlock {
    explicit StereoBlock(int frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {
        for (int i = 0; i < frames; ++i) {
            left[static_cast<size_t>(i)] = 0.5f * std::sin(0.05f * static_cast<float>(i));
            right[static_cast<size_t>(i)] = 0.5f * std::cos(0.031f * static_cast<float>(i));
        }
    }
    void runThrough(WinePlugin& plugin) {
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        plugin.process(in, out, static_cast<int>(left.size()));
    }
    bool outputFinite() const {
        for (size_t i = 0; i < outLeft.size(); ++i) {
            if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i])) return false;
        }
        return true;
    }
    float outputPeak() const {
        float peak = 0.0f;
        for (size_t i = 0; i < outLeft.size(); ++i) {
            peak = std::fmax(peak, std::fmax(std::fabs(outLeft[i]), std::fabs(outRight[i])));
        }
        return peak;
    }
    std::vector<float> left, right, outLeft, outRight;
};

}  // namespace

WINE_CASE(EntryPointsAreExportedUnderBothNames) {
    HMODULE library = LoadLibraryW(winecheck::pluginPathBesideProgram().c_str());
    ASSERT_TRUE(library != nullptr);
    FARPROC vstMain = GetProcAddress(library, "VSTPluginMain");
    FARPROC legacyMain = GetProcAddress(library, "main");
    EXPECT_TRUE(vstMain != nullptr);
    EXPECT_TRUE(legacyMain != nullptr);
    EXPECT_TRUE(reinterpret_cast<void*>(vstMain) == reinterpret_cast<void*>(legacyMain));
    FreeLibrary(library);
}

WINE_CASE(HostAnsweringVersionZeroGetsNoEffect) {
    WinePlugin plugin({.version = 0});
    EXPECT_TRUE(!plugin.ok());
    ASSERT_TRUE(!plugin.hostRequests().empty());
    EXPECT_EQ(vst::audioMasterVersion, plugin.hostRequests().front());
}

WINE_CASE(EffectRecordIdentity) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    const vst::AEffect& record = *plugin.record();
    EXPECT_EQ(vst::kEffectMagic, record.magic);
    EXPECT_EQ(56, record.numPrograms);
    EXPECT_EQ(29, record.numParams);
    EXPECT_EQ(2, record.numInputs);
    EXPECT_EQ(2, record.numOutputs);
    EXPECT_EQ(0x11, record.flags);
    EXPECT_EQ(0x69706332, record.uniqueID);
    EXPECT_EQ(1, record.version);
    EXPECT_EQ(0, record.initialDelay);
    EXPECT_EQ(1.0f, record.ioRatio);
    EXPECT_TRUE(record.dispatcher != nullptr && record.processReplacing != nullptr);
    EXPECT_TRUE(record.setParameter != nullptr && record.getParameter != nullptr);
}

WINE_CASE(DispatcherIdentityAnswers) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    EXPECT_EQ(vst::intptr{2400}, plugin.dispatch(vst::effGetVstVersion));
    const vst::intptr identify = plugin.dispatch(vst::effIdentify);
    EXPECT_EQ(vst::intptr{('N' << 24) | ('v' << 16) | ('E' << 8) | 'f'}, identify);
    EXPECT_EQ(std::string("Skarnel 1.0"), plugin.text(vst::effGetEffectName, 0));
    EXPECT_EQ(std::string("Graumholt"), plugin.text(vst::effGetVendorString, 0));
    EXPECT_EQ(std::string("Skarnel 1.0"), plugin.text(vst::effGetProductString, 0));
    EXPECT_EQ(vst::intptr{1}, plugin.dispatch(vst::effCanBeAutomated, 28));
}

WINE_CASE(ConstructionAsksHostForItsDirectory) {
    WinePlugin plugin({.directory = "C:\\Program Files\\VstPlugins"});
    ASSERT_TRUE(plugin.ok());
    const auto& requests = plugin.hostRequests();
    EXPECT_TRUE(std::find(requests.begin(), requests.end(), vst::audioMasterGetDirectory) != requests.end());
}

WINE_CASE(ParameterTexts) {
    struct Row {
        int index;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, 1.0f, "0.000000"},   {0, 0.5f, "-6.02059"},  {28, 0.842f, "-1.49375"}, {28, 0.0f, "-oo"},
        {17, 0.51f, "1020.000"}, {12, 0.51f, "0.509999"}, {1, 0.5f, "0.500000"},   {9, 0.0001f, "on"},
        {26, -1.0f, "off"},      {15, 0.0f, "off"},
    };
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    for (const Row& row : rows) {
        plugin.setParameter(row.index, row.value);
        EXPECT_EQ(row.value, plugin.getParameter(row.index));
        EXPECT_EQ(std::string(row.display), plugin.text(vst::effGetParamDisplay, row.index));
    }
    EXPECT_EQ(std::string("Input vo"), plugin.text(vst::effGetParamName, 0));
    EXPECT_EQ(std::string("Input sa"), plugin.text(vst::effGetParamName, 1));
    EXPECT_EQ(std::string("dB"), plugin.text(vst::effGetParamLabel, 28));
    EXPECT_EQ(std::string("Hz"), plugin.text(vst::effGetParamLabel, 17));
    EXPECT_EQ(std::string(""), plugin.text(vst::effGetParamLabel, 5));
    EXPECT_EQ(0.0f, plugin.getParameter(29));
}

WINE_CASE(ProgramNamesAndSelection) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    EXPECT_EQ(vst::intptr{0}, plugin.dispatch(vst::effGetProgram));
    EXPECT_EQ(std::string("Linear Distortion"), plugin.text(vst::effGetProgramName, 0));
    const struct {
        int index;
        const char* name;
    } names[] = {{0, "Linear Distortion"}, {1, "Soft Compressor"}, {55, "Slow Phaser"}};
    for (const auto& entry : names) {
        char text[64] = {};
        EXPECT_EQ(vst::intptr{1}, plugin.dispatch(vst::effGetProgramNameIndexed, entry.index, 0, text));
        EXPECT_EQ(std::string(entry.name), std::string(text));
    }
    char unused[64] = {};
    EXPECT_EQ(vst::intptr{0}, plugin.dispatch(vst::effGetProgramNameIndexed, 56, 0, unused));

    plugin.dispatch(vst::effSetProgram, 0, 55);
    EXPECT_EQ(vst::intptr{55}, plugin.dispatch(vst::effGetProgram));
    EXPECT_EQ(std::string("Slow Phaser"), plugin.text(vst::effGetProgramName, 0));
    plugin.dispatch(vst::effSetProgram, 0, 56);  // out of range: ignored
    EXPECT_EQ(vst::intptr{55}, plugin.dispatch(vst::effGetProgram));

    char renamed[] = "Renamed on Windows";
    plugin.dispatch(vst::effSetProgramName, 0, 0, renamed);
    EXPECT_EQ(std::string("Renamed on Windows"), plugin.text(vst::effGetProgramName, 0));
}

WINE_CASE(ProcessesBlocksOfAnySize) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(48000.0f, 512);
    for (int frames : {512, 1, 7, 333, 128, 511}) {
        StereoBlock block(frames);
        block.runThrough(plugin);
        EXPECT_TRUE(block.outputFinite());
        EXPECT_TRUE(block.outputPeak() <= 1.0f);
    }
    // A longer steady run actually produces sound with the first factory program.
    StereoBlock block(512);
    for (int i = 0; i < 8; ++i) block.runThrough(plugin);
    EXPECT_TRUE(block.outputPeak() > 0.05f);
}

WINE_CASE(EveryProgramProcessesFiniteAudio) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(44100.0f, 256);
    for (int program = 0; program < 56; ++program) {
        plugin.dispatch(vst::effSetProgram, 0, program);
        StereoBlock block(256);
        for (int i = 0; i < 3; ++i) block.runThrough(plugin);
        if (!block.outputFinite()) {
            winecheck::fail(__FILE__, __LINE__, "program " + std::to_string(program) + " produced non-finite output");
        }
    }
}

WINE_CASE(NonFiniteInputDoesNotCrash) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(44100.0f, 64);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    for (int program : {0, 7, 20, 54}) {
        plugin.dispatch(vst::effSetProgram, 0, program);
        for (float special : specials) {
            StereoBlock block(64);
            block.left[10] = special;
            block.right[63] = special;
            block.runThrough(plugin);
        }
    }
    // Still answering afterwards.
    EXPECT_EQ(std::string("Noise-Gate 1"), [&] {
        char text[64] = {};
        plugin.dispatch(vst::effGetProgramNameIndexed, 53, 0, text);
        return std::string(text);
    }());
}

WINE_CASE(ParameterChangesWhileAudioThreadRuns) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(44100.0f, 128);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        StereoBlock block(128);
        while (!stop.load()) {
            block.runThrough(plugin);
            if (!block.outputFinite()) finite.store(false);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        const float value = static_cast<float>(round % 101) / 100.0f;
        plugin.setParameter(round % 29, value);
        if (round % 250 == 0) plugin.dispatch(vst::effSetProgram, 0, (round / 250) % 56);
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(finite.load());
}

WINE_CASE(EditorRectangleBeforeFirstOpen) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    EXPECT_EQ(vst::int32{0x11} & 1, plugin.record()->flags & 1);
    vst::ERect* rect = nullptr;
    EXPECT_EQ(vst::intptr{1}, plugin.dispatch(vst::effEditGetRect, 0, 0, &rect));
    ASSERT_TRUE(rect != nullptr);
    EXPECT_EQ(vst::int16{0}, rect->top);
    EXPECT_EQ(vst::int16{0}, rect->left);
    EXPECT_EQ(vst::int16{480}, rect->bottom);
    EXPECT_EQ(vst::int16{512}, rect->right);
}

WINE_CASE(EditorOpensInHostWindowAndCloses) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 560, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent != nullptr);
    for (int round = 0; round < 2; ++round) {
        plugin.dispatch(vst::effEditOpen, 0, 0, parent);
        for (int i = 0; i < 3; ++i) {
            plugin.dispatch(vst::effEditIdle);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // A host parameter change while open, and one while closed, are taken quietly.
        plugin.setParameter(5, 0.25f);
        plugin.dispatch(vst::effEditClose);
        plugin.setParameter(5, 0.75f);
    }
    DestroyWindow(parent);
    EXPECT_EQ(0.75f, plugin.getParameter(5));
}

#if __has_include("platform/gui/PlatformWindow.h")
using winecheck::OpenEditor;

// With the editor kit built in, the editor shows its skin in a real child
// window of the host's. SKARNEL_WINE_SCREENSHOT_DIR, when set, receives
// editor_wine_skarnel.png for comparison with the Linux rendering.
WINE_CASE(EditorWindowShowsTheSkin) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    HWND editorWindow = nullptr;
    {
        OpenEditor open(plugin);
        ASSERT_TRUE(open.opened);
        editorWindow = open.editorWindow();
        ASSERT_TRUE(editorWindow != nullptr);
        EXPECT_EQ(512, static_cast<int>(open.size().cx));
        EXPECT_EQ(480, static_cast<int>(open.size().cy));
        const std::vector<std::uint32_t> pixels = open.screenshot();
        EXPECT_TRUE(winecheck::distinctColours(pixels) > 16);  // a drawn skin, not an empty window

        if (const char* folder = std::getenv("SKARNEL_WINE_SCREENSHOT_DIR")) {
            WicPng::Rgba8Image image;
            image.width = static_cast<int>(open.size().cx);
            image.height = static_cast<int>(open.size().cy);
            for (const std::uint32_t w : pixels) {
                image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(w >> 16),
                                                     static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
                                                     255});
            }
            EXPECT_TRUE(WicPng::encode(image, std::string(folder) + "\\editor_wine_skarnel.png"));
        }
    }
    EXPECT_TRUE(!IsWindow(editorWindow));  // closing the editor removed its window
}

// Clicks through the system's input queue on the tab buttons switch pages;
// the right button does not.
WINE_CASE(RealClicksOnTheTabsSwitchPages) {
    WinePlugin plugin;
    ASSERT_TRUE(plugin.ok());
    OpenEditor open(plugin);
    ASSERT_TRUE(open.editorWindow() != nullptr);
    const RECT page{9, 9, 504, 430};  // the tab view's content area in the window
    const int width = static_cast<int>(open.size().cx);
    const std::vector<std::uint32_t> controls = open.screenshot();

    open.click(296, 447, MOUSEEVENTF_RIGHTDOWN);  // right button on "About": nothing changes
    EXPECT_EQ(0, winecheck::changedIn(controls, open.screenshot(), width, page));

    open.click(296, 447);  // "About"
    const std::vector<std::uint32_t> aboutPage = open.screenshot();
    EXPECT_TRUE(winecheck::changedIn(controls, aboutPage, width, page) > 1000);

    open.click(216, 447);  // back to "Skarnel"
    EXPECT_EQ(0, winecheck::changedIn(controls, open.screenshot(), width, page));
}
#endif

int main(int argc, char** argv) { return winecheck::runAll(argc > 1 ? argv[1] : nullptr); }
