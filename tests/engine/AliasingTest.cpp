// The aliasing figure: its analysis checked on tones of known make-up, and
// the figures of the factory programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/AliasingFigure.h"

namespace {

constexpr double kRate = 44100.0;

std::vector<double> tones(std::initializer_list<std::pair<double, double>> hzAndAmplitude) {
    std::vector<double> signal(std::size_t{1} << 15, 0.0);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        for (auto [hz, amplitude] : hzAndAmplitude) {
            signal[i] += amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate + 0.3);
        }
    }
    return signal;
}

// Each case: the components and the figure their powers give (sum of the
// non-harmonic in-band powers over the sum of all), in dB.
TEST(AliasingFigure, SplitsKnownComponents) {
    struct Case {
        const char* what;
        std::vector<double> signal;
        double tone;
        double expected;
    };
    const Case cases[] = {
        {"harmonics only", tones({{3163.0, 0.5}, {6326.0, 0.1}, {9489.0, 0.05}}), 3163.0, -300.0},
        {"a fold-back at -40 dB", tones({{3163.0, 0.5}, {5000.0, 0.005}}), 3163.0,
         10.0 * std::log10(0.005 * 0.005 / (0.25 + 0.005 * 0.005))},
        {"two fold-backs beside harmonics", tones({{7919.0, 0.5}, {15838.0, 0.2}, {12000.0, 0.05}, {1234.0, 0.02}}),
         7919.0, 10.0 * std::log10((0.0025 + 0.0004) / (0.25 + 0.04 + 0.0025 + 0.0004))},
        {"above 20 kHz counts in the total only", tones({{3163.0, 0.5}, {21000.0, 0.5}, {800.0, 0.05}}), 3163.0,
         10.0 * std::log10(0.0025 / 0.5025)},
    };
    for (const Case& c : cases) {
        const double figure = aliasing::analyseTone(c.signal, c.tone, kRate).figure();
        if (c.expected < -200.0) {
            EXPECT_LT(figure, -90.0) << c.what;  // the window's leakage floor
        } else {
            EXPECT_NEAR(figure, c.expected, 0.05) << c.what;
        }
    }
}

// Not run by default: prints the figure of every factory program for both
// tones (--gtest_also_run_disabled_tests --gtest_filter=*Table*).
TEST(AliasingFigure, DISABLED_FactoryProgramTable) {
    for (int program = 0; program < 56; ++program) {
        std::printf("%2d  %8.2f  %8.2f\n", program, aliasing::programFigure(program, 3163.0),
                    aliasing::programFigure(program, 7919.0));
    }
}

}  // namespace
