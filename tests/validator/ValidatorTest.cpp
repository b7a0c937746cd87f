// What a strict host validator puts a plug-in through, driven only through
// the plug-in file's entry point and effect record.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testhost/TestHost.h"
#include "testhost/AllocationCounter.h"

using testhost::Plugin;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

struct Stereo {
    explicit Stereo(int frames) : in(2, std::vector<float>(static_cast<std::size_t>(frames))), out(in) {}
    float* inputs[2];
    float* outputs[2];
    std::vector<std::vector<float>> in, out;
    void bind() {
        inputs[0] = in[0].data();
        inputs[1] = in[1].data();
        outputs[0] = out[0].data();
        outputs[1] = out[1].data();
    }
    bool outputFinite(int frames) const {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                if (!std::isfinite(out[c][static_cast<std::size_t>(i)])) return false;
        return true;
    }
};

void fillSignal(Stereo& s, int frames, long start, float amplitude = 0.9f) {
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(start + i);
        s.in[0][static_cast<std::size_t>(i)] = amplitude * static_cast<float>(std::sin(t * 0.031));
        s.in[1][static_cast<std::size_t>(i)] = amplitude * ((start + i) % 200 < 100 ? 1.0f : -1.0f);
    }
}

// Processes one block on this thread, counting allocations.
int processCounted(Plugin& plugin, Stereo& s, int frames) {
    s.bind();
    testhost::armAllocationCounter();
    plugin.process(s.inputs, s.outputs, frames);
    return testhost::disarmAllocationCounter();
}

TEST(Validator, AllocationCounterSeesThePluginsAllocations) {
    // The instrument itself: growing the block size allocates inside the plug-in.
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    testhost::armAllocationCounter();
    plugin.dispatch(vst::effSetBlockSize, 0, 100000);
    EXPECT_GT(testhost::disarmAllocationCounter(), 0);
}

TEST(Validator, InstantiateAndDestroyRepeatedly) {
    for (int i = 0; i < 100; ++i) {
        Plugin plugin;
        ASSERT_TRUE(plugin.ok()) << plugin.error();
        if (i % 10 == 0) {
            plugin.start(44100.0f, 512);
            Stereo s(512);
            fillSignal(s, 512, 0);
            s.bind();
            plugin.process(s.inputs, s.outputs, 512);
        }
    }
}

TEST(Validator, EightInstancesSideBySide) {
    std::vector<std::unique_ptr<Plugin>> plugins;
    for (int i = 0; i < 8; ++i) {
        plugins.push_back(std::make_unique<Plugin>());
        ASSERT_TRUE(plugins.back()->ok());
        plugins.back()->start(44100.0f, 256);
        plugins.back()->dispatch(vst::effSetProgram, 0, i * 7);
    }
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (auto& plugin : plugins) {
        threads.emplace_back([&failures, p = plugin.get()] {
            Stereo s(256);
            for (int block = 0; block < 200; ++block) {
                fillSignal(s, 256, block * 256L);
                s.bind();
                p->process(s.inputs, s.outputs, 256);
                if (!s.outputFinite(256)) failures.fetch_add(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(Validator, EveryOpcodeWithGoodOutOfRangeAndNullArguments) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    alignas(16) static char buffer[16384];
    const vst::int32 indices[] = {0, 1, 28, 29, 55, 56, -1, 1 << 30, std::numeric_limits<vst::int32>::min()};
    const vst::intptr values[] = {0, 1, 55, 56, -1, 1 << 20};
    // Fault classes found by fuzzing, kept as regression cases: a float
    // argument far outside the int range (key modifiers) or not a number.
    const float opts[] = {0.5f, -1.72794e38f, kNaN, kInf};
    for (vst::int32 opcode = -2; opcode < 90; ++opcode) {
        if (opcode == vst::effClose || opcode == vst::effEditOpen) continue;  // close ends the effect; open needs a window
        for (vst::int32 index : indices) {
            for (vst::intptr value : values) {
                for (bool null : {false, true}) {
                    for (float opt : opts) {
                        std::memset(buffer, 0, sizeof(buffer));
                        if (opcode == vst::effCanDo) std::strcpy(buffer, "receiveVstEvents");
                        plugin.dispatch(opcode, index, value, null ? nullptr : buffer, opt);
                    }
                }
            }
        }
    }
    // Still a working effect afterwards.
    plugin.start(44100.0f, 128);
    Stereo s(128);
    fillSignal(s, 128, 0);
    s.bind();
    plugin.process(s.inputs, s.outputs, 128);
    EXPECT_TRUE(s.outputFinite(128));
}

TEST(Validator, EveryParameterValueAndItsTexts) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    std::vector<float> values = {-1.0f, 2.0f, kNaN, kInf, -kInf, kDenormal, -kDenormal, 0.0f, 1.0f};
    for (int step = 0; step <= 100; ++step) values.push_back(static_cast<float>(step) / 100.0f);
    for (int k = 0; k <= 34; ++k) values.push_back(static_cast<float>(k) / 34.0f);
    plugin.start(44100.0f, 64);
    Stereo s(64);
    for (int index = 0; index < 29; ++index) {
        for (float v : values) {
            plugin.setParameter(index, v);
            for (vst::int32 op : {vst::effGetParamDisplay, vst::effGetParamLabel, vst::effGetParamName}) {
                std::string text = plugin.parameterText(op, index);
                EXPECT_LE(text.size(), 8u) << "index " << index << " value " << v;
            }
        }
        fillSignal(s, 64, index * 64L);
        s.bind();
        plugin.process(s.inputs, s.outputs, 64);
    }
}

TEST(Validator, BlockSizesIncludingLargerThanAnnounced) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(44100.0f, 64);  // announces less than the host then uses
    plugin.dispatch(vst::effSetProgram, 0, 29);
    Stereo s(8192);
    long frame = 0;
    for (int frames : {1, 2, 3, 63, 64, 127, 128, 129, 511, 4096, 8192}) {
        fillSignal(s, frames, frame);
        frame += frames;
        EXPECT_EQ(processCounted(plugin, s, frames), 0) << frames;
        EXPECT_TRUE(s.outputFinite(frames)) << frames;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(1, 8192);
    for (int i = 0; i < 200; ++i) {
        int frames = size(random);
        fillSignal(s, frames, frame);
        frame += frames;
        ASSERT_EQ(processCounted(plugin, s, frames), 0) << frames;
        ASSERT_TRUE(s.outputFinite(frames)) << frames;
    }
}

TEST(Validator, EveryProgramAtEverySampleRateStaysFinite) {
    const float rates[] = {8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 192000};
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    Stereo s(512);
    for (float rate : rates) {
        plugin.start(rate, 512);
        for (int program = 0; program < 56; ++program) {
            plugin.dispatch(vst::effSetProgram, 0, program);
            for (int block = 0; block < 6; ++block) {
                fillSignal(s, 512, block * 512L, block % 2 ? 1.0f : 0.5f);
                ASSERT_EQ(processCounted(plugin, s, 512), 0);
                ASSERT_TRUE(s.outputFinite(512)) << "rate " << rate << " program " << program;
            }
        }
    }
    // Rates no unit can run at are ignored.
    for (float bad : {0.0f, -48000.0f, kNaN, kInf}) {
        plugin.dispatch(vst::effMainsChanged, 0, 0);
        plugin.dispatch(vst::effSetSampleRate, 0, 0, nullptr, bad);
        plugin.dispatch(vst::effMainsChanged, 0, 1);
        fillSignal(s, 512, 0);
        s.bind();
        plugin.process(s.inputs, s.outputs, 512);
        EXPECT_TRUE(s.outputFinite(512)) << bad;
    }
}

TEST(Validator, HostileAudioNeverCrashesAndSilenceStaysFinite) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(48000.0f, 256);
    Stereo s(256);
    const float specials[] = {kNaN, kInf, -kInf, kDenormal, 1.0f, -1.0f, 0.0f};
    for (int program = 0; program < 56; program += 5) {
        plugin.dispatch(vst::effSetProgram, 0, program);
        for (float special : specials) {
            for (int i = 0; i < 256; ++i) {
                s.in[0][static_cast<std::size_t>(i)] = i % 3 == 0 ? special : 0.25f;
                s.in[1][static_cast<std::size_t>(i)] = special;
            }
            s.bind();
            plugin.process(s.inputs, s.outputs, 256);
            ASSERT_TRUE(s.outputFinite(256)) << "program " << program << " input " << special;
        }
        // After whatever came before, a reset host feeding silence and then
        // full-scale squares gets finite audio again.
        plugin.dispatch(vst::effMainsChanged, 0, 0);
        plugin.dispatch(vst::effMainsChanged, 0, 1);
        for (int block = 0; block < 4; ++block) {
            for (int i = 0; i < 256; ++i) {
                const float square = (block * 256 + i) % 64 < 32 ? 1.0f : -1.0f;
                s.in[0][static_cast<std::size_t>(i)] = block < 2 ? 0.0f : square;
                s.in[1][static_cast<std::size_t>(i)] = block < 2 ? 0.0f : -square;
            }
            s.bind();
            plugin.process(s.inputs, s.outputs, 256);
            ASSERT_TRUE(s.outputFinite(256)) << "program " << program << " block " << block << " after the reset";
        }
    }
}

TEST(Validator, ProgramsSwitchedMidStreamAndNamesOfAnyLength) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(44100.0f, 128);
    Stereo s(128);
    for (int program = 0; program < 56; ++program) {
        plugin.dispatch(vst::effSetProgram, 0, program);
        fillSignal(s, 128, program * 128L);
        EXPECT_EQ(processCounted(plugin, s, 128), 0);
        EXPECT_TRUE(s.outputFinite(128)) << program;
    }
    for (std::size_t length : {0u, 24u, 300u}) {
        std::string name(length, 'n');
        plugin.dispatch(vst::effSetProgramName, 0, 0, name.data());
        EXPECT_EQ(plugin.programName(), name.substr(0, 24));
    }
}

TEST(Validator, EventBlocksOfEverySizeAreForwardedUnchanged) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    for (int count : {0, 1, 2, 16, 512}) {
        std::vector<vst::VstMidiEvent> events(static_cast<std::size_t>(count));
        std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(vst::VstEvent*) * static_cast<std::size_t>(count));
        auto* block = reinterpret_cast<vst::VstEvents*>(storage.data());
        block->numEvents = count;
        for (int i = 0; i < count; ++i) {
            events[static_cast<std::size_t>(i)].type = vst::kVstMidiType;
            events[static_cast<std::size_t>(i)].byteSize = sizeof(vst::VstMidiEvent);
            events[static_cast<std::size_t>(i)].midiData[1] = static_cast<char>(i & 0x7f);
            block->events[i] = reinterpret_cast<vst::VstEvent*>(&events[static_cast<std::size_t>(i)]);
        }
        plugin.clearCalls();
        EXPECT_EQ(plugin.dispatch(vst::effProcessEvents, 0, 0, block), 1);
        auto calls = plugin.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].ptr, block);
        EXPECT_EQ(block->numEvents, count);
    }
}

TEST(Validator, AutomationFromTwoThreadsWhileProcessingAndEditorIdles) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    plugin.start(44100.0f, 256);
    std::atomic<bool> running{true};
    std::atomic<int> allocations{0};
    std::atomic<int> nonFinite{0};
    // The other threads go on until the audio thread has processed this many
    // blocks after they started, so the work overlaps however they are scheduled.
    // An audio thread that ended early (a failed check) lets them stop.
    constexpr long kOverlap = 16;
    std::atomic<long> blocks{0};
    std::atomic<bool> audioEnded{false};
    std::thread audio([&] {
        struct Ended {
            std::atomic<bool>& flag;
            ~Ended() { flag = true; }
        } ended{audioEnded};
        Stereo s(256);
        long frame = 0;
        while (running.load()) {
            fillSignal(s, 256, frame);
            frame += 256;
            allocations += processCounted(plugin, s, 256);
            if (!s.outputFinite(256)) nonFinite.fetch_add(1);
            blocks.fetch_add(1);
        }
    });
    auto automate = [&](unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> index(0, 28);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        const long start = blocks.load();
        for (int i = 0; i < 20000 || (blocks.load() < start + kOverlap && !audioEnded.load()); ++i) {
            int p = index(random);
            plugin.setParameter(p, value(random));
            (void)plugin.parameterText(vst::effGetParamDisplay, p);
        }
    };
    std::thread first(automate, 1u);
    std::thread second(automate, 2u);
    std::thread ui([&] {
        const long start = blocks.load();
        for (int i = 0; i < 300 || (blocks.load() < start + kOverlap && !audioEnded.load()); ++i) {
            plugin.dispatch(vst::effSetProgram, 0, i % 56);
            plugin.dispatch(vst::effEditIdle);
            vst::ERect* rect = nullptr;
            plugin.dispatch(vst::effEditGetRect, 0, 0, &rect);
        }
    });
    first.join();
    second.join();
    ui.join();
    running = false;
    audio.join();
    EXPECT_GE(blocks.load(), kOverlap);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(nonFinite.load(), 0);
}

}  // namespace
