// Output levels of the whole effect on a tone: a fresh effect starts at its
// settled level, and a filter glide never rings up above the levels of the
// settings it passes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "shell/RozEDavez.h"
#include "tests/shell/EffectFixture.h"

using namespace Graumholt;
using shelltest::makeEffect;

namespace {

constexpr double kRate = 44100.0;
constexpr double kAmplitude = 0.25;
constexpr int kBlock = 256;
// 1.25 s: a whole number of cycles of every tone below, of the 0.8 Hz phaser
// sweep and of the 400 Hz ring modulation of the factory programs, so two
// windows this far apart meet the same phases.
constexpr long kPeriod = 55125;
const double kOneDecibel = std::pow(10.0, 1.0 / 20.0);

struct Change {
    long frame;  // a multiple of kBlock
    int index;
    float value;
};

// How a fresh effect is prepared before its first block.
struct Start {
    int program;
    bool emptyCallFirst = false;  // a host's zero-frame call before the program is chosen
    float sampleRate = 0.0f;      // a host's rate set before the first block (0: the default)
};

// Left output of a fresh effect on `start` over `frames`, fed silence and
// then, from `toneStart`, a tone (its phase counted from there), raised
// smoothly over `fadeFrames` when that is not 0. `changes` are parameter
// settings made before the block they name.
std::vector<float> render(Start start, double hz, long frames, long toneStart, long fadeFrames,
                          const std::vector<Change>& changes = {}) {
    auto effect = makeEffect();
    if (start.emptyCallFirst) {
        float silence[1] = {0.0f};
        float* channels[2] = {silence, silence};
        effect->processReplacing(channels, channels, 0);
    }
    if (start.sampleRate > 0.0f) effect->setSampleRate(start.sampleRate);
    effect->setProgram(start.program);
    std::vector<float> output;
    output.reserve(static_cast<size_t>(frames));
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    for (long at = 0; at < frames; at += kBlock) {
        for (const Change& change : changes) {
            if (change.frame == at) effect->setParameter(change.index, change.value);
        }
        for (int i = 0; i < kBlock; ++i) {
            const long n = at + i - toneStart;
            const double fade = n < fadeFrames ? 0.5 - 0.5 * std::cos(std::numbers::pi * n / fadeFrames) : 1.0;
            const double tone = n < 0 ? 0.0 : fade * kAmplitude * std::sin(2.0 * std::numbers::pi * hz * n / kRate);
            left[i] = right[i] = static_cast<float>(tone);
        }
        float* channels[2] = {left.data(), right.data()};
        effect->processReplacing(channels, channels, kBlock);
        output.insert(output.end(), left.begin(), left.end());
    }
    return output;
}

double peak(const std::vector<float>& samples, long from, long count) {
    double p = 0.0;
    for (long i = from; i < from + count; ++i) p = std::max(p, std::fabs(static_cast<double>(samples[i])));
    return p;
}

double rms(const std::vector<float>& samples, long from, long count) {
    double sum = 0.0;
    for (long i = from; i < from + count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / count);
}

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// A tone played into a fresh effect from its first block: its first 0.1 s
// peak and sound as they do through an effect that has long been running on
// the same program (after silence lasting whole phaser and tone cycles), so
// neither the defaults set before program 0 nor program 0 before the program
// selected make a filter glide in with the sound.
TEST(SettledLevel, FreshEffectStartsLikeASettledOne) {
    constexpr long kWindow = 4410;
    for (int program = 0; program < kNumPrograms; ++program) {
        auto probe = makeEffect();
        probe->setProgram(program);
        const long lead = probe->liveValue(kPhaserDepth) > 0.0 ? kPeriod : kWindow;
        for (double hz : {100.0, 1000.0, 5000.0}) {
            const std::vector<float> fresh = render({program}, hz, kWindow, 0, 0);
            const std::vector<float> settled = render({program}, hz, lead + kWindow, lead, 0);
            const std::string where = "program " + std::to_string(program) + " at " + std::to_string(hz) + " Hz";
            EXPECT_LE(peak(fresh, 0, kWindow), peak(settled, lead, kWindow) * kOneDecibel + 1e-6) << where;
            EXPECT_LE(std::fabs(decibels((rms(fresh, 0, kWindow) + 1e-9) / (rms(settled, lead, kWindow) + 1e-9))), 1.0)
                << where;
        }
    }
}

// What is set before the first sound, the filters start on: the output of a
// fresh effect follows, sample by sample, that of one whose filters have long
// settled on the same settings (in the same phaser and tone phases). Cases
// the level test above does not reach: a host's empty call before the
// program is chosen (only a block with sound starts the filters), and the
// equalizer's three bands on at a host's rate other than the one the bands
// were designed for at construction.
TEST(SettledLevel, SettingsBeforeTheFirstSoundApplyAtOnce) {
    constexpr long kWindow = 4410;
    struct Case {
        Start start;
        std::vector<Change> settings;  // made before the first block
        long lead;                     // whole phaser and tone periods at the case's rate
    };
    const Case cases[] = {
        {{10, true}, {}, kPeriod},
        {{0, false, 88200.0f}, {{0, kBassAmount, 1.0f}, {0, kMidAmount, 0.9f}, {0, kHighAmount, 1.0f}}, 2 * kPeriod},
    };
    for (const Case& c : cases) {
        for (double hz : {100.0, 1000.0, 5000.0}) {
            Start settledStart = c.start;
            settledStart.emptyCallFirst = false;
            const std::vector<float> fresh = render(c.start, hz, kWindow, 0, 0, c.settings);
            const std::vector<float> settled = render(settledStart, hz, c.lead + kWindow, c.lead, 0, c.settings);
            double worst = 0.0;
            for (long i = 0; i < kWindow; ++i) {
                worst = std::max(worst, std::fabs(static_cast<double>(fresh[static_cast<std::size_t>(i)]) -
                                                  settled[static_cast<std::size_t>(c.lead + i)]));
            }
            EXPECT_LE(worst, 1e-6) << "program " << c.start.program << " at " << hz << " Hz";  // -120 dB
        }
    }
}

// A 300 Hz tone at 0.25 from the first block through program 0 and
// "Slow Phaser": the first 0.1 s are as loud as the tone stays (measured one
// whole phaser and tone period later).
TEST(SettledLevel, NoBurstInTheFirstTenthOfASecond) {
    constexpr long kWindow = 4410;
    for (int program : {0, 55}) {
        const std::vector<float> out = render({program}, 300.0, kPeriod + kWindow, 0, 0);
        EXPECT_LE(std::fabs(decibels(rms(out, 0, kWindow) / rms(out, kPeriod, kWindow))), 1.0) << "program " << program;
    }
}

// A parameter thrown across its whole range glides the filters it drives;
// the output never peaks more than 1 dB above the loudest still setting on
// the way. The settings on the way are a fine grid over 0..1, each played
// from its own fresh effect, settled, in the same window of time (so the
// same phaser and ring-modulator phases) as the glide.
TEST(SettledLevel, GlidesNeverRingAboveTheSettingsTheyPass) {
    constexpr long kSettle = 8192;
    constexpr long kFade = 2048;
    constexpr long kWindow = 4096;  // the 1024-frame glide and what follows
    constexpr int kGrid = 17;
    // Programs covering the filter-unit paths and mixes, the equalizer and the
    // phaser: "Linear Distortion", "Varn Fuzz", "VUZ Kick Distortion 1",
    // "Fuzz Distortion", "Hardcore Fuzz 4", "Noise Freak Fuzz 1",
    // "Big Fat Drive", "Slow Phaser".
    const int programs[] = {0, 8, 10, 17, 24, 36, 43, 55};
    double worstExcess = 0.0;
    for (int program : programs) {
        for (int index : {kDumpExpand, kFilterCutoff, kFilterResonance}) {
            for (double hz : {100.0, 1000.0, 5000.0}) {
                double loudestStill = 0.0;
                for (int g = 0; g < kGrid; ++g) {
                    const float v = static_cast<float>(g) / (kGrid - 1);
                    const std::vector<float> still = render({program}, hz, kSettle + kWindow, 0, kFade, {{0, index, v}});
                    loudestStill = std::max(loudestStill, peak(still, kSettle, kWindow));
                }
                for (float from : {0.0f, 1.0f}) {
                    const std::vector<Change> across = {{0, index, from}, {kSettle, index, 1.0f - from}};
                    const std::vector<float> glide = render({program}, hz, kSettle + kWindow, 0, kFade, across);
                    const double excess = peak(glide, kSettle, kWindow) / std::max(loudestStill, 1e-9);
                    worstExcess = std::max(worstExcess, excess);
                    EXPECT_LE(peak(glide, kSettle, kWindow), loudestStill * kOneDecibel + 1e-6)
                        << "program " << program << " parameter " << index << " from " << from << " at " << hz
                        << " Hz";
                }
            }
        }
    }
    std::printf("worst glide peak over the loudest still setting: %+.2f dB\n", decibels(worstExcess));
}

}  // namespace
