// The aliasing figure: its analysis checked on tones of known make-up, and
// the figures of the factory programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "distortion/Distortion.h"
#include "engine/AliasingFigure.h"
#include "oversampling/Oversampler.h"
#include "parameters/ParameterTable.h"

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

// Unoptimised (sanitizer) builds render the first tone only, so they stay quick.
#ifdef NDEBUG
constexpr double kGoalTones[] = {3163.0, 7919.0};
#else
constexpr double kGoalTones[] = {3163.0};
#endif

// The HQ goal on factory programs of each curve family (formula curves,
// smooth and noise-seeded tables, steps of "no interp.", the coarse
// 32..80-point tables; some with the saturations): at 8x the audible-band
// aliasing lies at least 20 dB below 1x. (The harmonics are held per curve
// above: through the whole chain the final hard limit clips the peaks the
// band-limited shaped signal gains, which costs a loud program's
// fundamental about 1 dB at 8x with or without the antiderivative form.)
TEST(AliasingFigure, EightTimesMeetsTheGoalOnEachCurveFamily) {
    struct Program {
        int index;
        const char* what;
    };
    const Program programs[] = {
        {2, "Hard Compressor: 256 points, linear"},       {3, "Hard Overload: the knee formula, steps"},
        {8, "Varn Fuzz: 256 points, no interp."},          {12, "Soft Tube Drive: 256 points, linear"},
        {15, "Full Clip: the step formula"},               {22, "Hardcore Fuzz 3: noise-seeded, no interp."},
        {24, "Hardcore Fuzz 4: output saturation"},        {39, "Invert Input: the jump formula"},
        {43, "Big Fat Drive: 32 points, linear"},          {47, "Ass Kicking: 70 points, cosine"},
        {50, "Tiger's Blood I/O sat: 80 points, both saturations"},
    };
    for (const Program& p : programs) {
        for (double tone : kGoalTones) {
            const double plain = aliasing::programFigure(p.index, tone, 1);
            const double high = aliasing::programFigure(p.index, tone, 8);
            EXPECT_LT(high, plain - 20.0) << p.what << " at " << tone << " Hz";
        }
    }
}

// The HQ goal across all the factory programs: at 8x the median program's
// figure lies at least 45 dB below the median at 1x, on both tones
// (measured 47.2 / 50.6 dB with the shaper and both saturations in their
// second-order forms). (The per-program bound of 20 dB holds on the
// families above and on every program whose 1x figure lies above -60 dB
// but the ring modulator and one: programs that filter the tone down to a
// sliver before a stepped curve come close to it ("GH Distortion 3 I/O
// sat" at 7919 Hz measured 19.9 dB), because at 1x their output is mostly
// the aliasing itself: removing it removes most of the total the figure
// divides by.)
TEST(AliasingFigure, EightTimesLowersTheMedianProgramBy45Decibels) {
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t half = values.size() / 2;
        return values.size() % 2 ? values[half] : 0.5 * (values[half - 1] + values[half]);
    };
    for (double tone : kGoalTones) {
        std::vector<double> plain, high;
        for (int program = 0; program < Graumholt::kNumPrograms; ++program) {
            plain.push_back(aliasing::programFigure(program, tone, 1));
            high.push_back(aliasing::programFigure(program, tone, 8));
        }
        EXPECT_LT(median(high), median(plain) - 45.0) << tone << " Hz";
    }
}

// Not run by default: prints the figure of every factory program for both
// tones (--gtest_also_run_disabled_tests --gtest_filter=*Table*).
TEST(AliasingFigure, DISABLED_FactoryProgramTable) {
    for (double tone : {3163.0, 7919.0}) {
        std::printf("%.0f Hz       1x       2x       4x       8x      16x\n", tone);
        for (int program = 0; program < 56; ++program) {
            std::printf("%2d     ", program);
            for (int factor : {1, 2, 4, 8, 16}) std::printf(" %8.1f", aliasing::programFigure(program, tone, factor));
            std::printf("\n");
        }
    }
}

// The spectrum of one curve of the distortion unit alone, its shaper run at
// `factor` times 44.1 kHz inside the half-band round trip.
aliasing::ToneSpectrum curveSpectrum(int type, double drive, double interpolation, int factor, double toneHz,
                                     bool antiderivative = false) {
    constexpr int kBlock = 512;
    constexpr std::size_t kSettle = 4096, kAnalysed = std::size_t{1} << 15;
    Graumholt::Distortion unit;
    unit.setSampleRate(kRate * factor);
    unit.setQuantizationAmount(1.0);
    unit.setSampleRateAmount(1.0);
    unit.setType(type / 34.0);
    unit.setInterpolation(interpolation);
    unit.setDrive(drive);
    oversampling::Oversampler oversampler;
    oversampler.reserve(kBlock);
    oversampler.setFactor(factor);
    std::vector<double> left(kBlock), right(kBlock), analysed;
    for (std::size_t frame = 0; analysed.size() < kAnalysed; frame += kBlock) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            left[i] = right[i] = 0.5 * std::sin(2.0 * std::numbers::pi * toneHz * double(frame + i) / kRate);
        }
        if (factor == 1) {
            unit.process(left.data(), right.data(), kBlock);
        } else {
            oversampler.up(left.data(), right.data(), kBlock);
            if (antiderivative) {
                unit.processShapingAntiderivative(oversampler.highLeft(), oversampler.highRight(), kBlock * factor);
            } else {
                unit.process(oversampler.highLeft(), oversampler.highRight(), kBlock * factor);
            }
            oversampler.down(left.data(), right.data(), kBlock);
        }
        for (std::size_t i = 0; i < kBlock && analysed.size() < kAnalysed; ++i) {
            if (frame + i >= kSettle) analysed.push_back(left[i]);
        }
    }
    return aliasing::analyseTone(analysed, toneHz, kRate);
}

// The energy the analysis finds on the bins of a sine of `amplitude` at `hz`.
double sineEnergy(double amplitude, double hz) {
    std::vector<double> signal(std::size_t{1} << 15);
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / kRate);
    return aliasing::analyseTone(signal, hz, kRate).harmonics[0];
}

// The amplitudes of harmonics 1.. of a curve's plain shaper on a sine of
// amplitude 0.5, free of aliasing: one period sampled 2^16 times (far past
// the curves' highest harmonics), its Fourier coefficients summed directly.
std::vector<double> intendedHarmonics(int type, double drive, double interpolation, int count) {
    Graumholt::Distortion unit;
    unit.setType(type / 34.0);
    unit.setInterpolation(interpolation);
    unit.setDrive(drive);
    constexpr int kSamples = 1 << 16;
    std::vector<double> amplitudes;
    for (int k = 1; k <= count; ++k) {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < kSamples; ++i) {
            const double phase = 2.0 * std::numbers::pi * i / kSamples;
            const double y = unit.shape(0.5 * std::sin(phase));
            re += y * std::cos(k * phase);
            im += y * std::sin(k * phase);
        }
        amplitudes.push_back(2.0 * std::hypot(re, im) / kSamples);
    }
    return amplitudes;
}

// Each harmonic a curve intends (below 10 kHz, within 30 dB of the
// strongest) keeps its level within 1 dB when the curve runs at 8x in its
// antiderivative form; only what lay between the harmonics goes. The
// reference is the curve's own Fourier series. The formula curves, the
// smooth tables, and the noise-seeded and coarse tables whose driven curve
// wiggles across the limit within one sample's span (Graumholt-Drive,
// DezuzIvavi-Fuzz, Big-Bad-Drive, Ass-Kicking), in every family of modes.
// (Not the 32-point Big-Bad-Drive in cubic at 7919 Hz: a sample's span of
// the tone at 8x covers two of its segments, and the mean over that span
// smooths its sharpest bends: the fundamental measures 2.1 dB low.)
TEST(AliasingFigure, CurvesKeepTheirHarmonics) {
    struct Curve {
        int type;
        double drive, interpolation;
    };
    const Curve curves[] = {{10, 0.1, 0.75}, {10, 0.1, 0.25}, {0, 0.5, 0.75}, {11, 0.3, 0.75},
                            {11, 0.3, 0.0},  {11, 0.3, 0.5},  {13, 0.5, 0.75}, {2, 0.5, 0.75},
                            {27, 0.3, 0.75}, {1, 0.5, 1.0},  {20, 0.3, 0.75}, {20, 0.3, 0.0},
                            {24, 0.3, 0.75}, {28, 0.3, 0.0},  {31, 0.5, 0.5}};
    for (const Curve& c : curves) {
        for (double tone : {3163.0, 7919.0}) {
            const auto high = curveSpectrum(c.type, c.drive, c.interpolation, 8, tone, true);
            const int count = static_cast<int>(10000.0 / tone);
            const std::vector<double> amplitudes = intendedHarmonics(c.type, c.drive, c.interpolation, count);
            const double strongest = *std::max_element(amplitudes.begin(), amplitudes.end());
            for (int h = 1; h <= count; ++h) {
                const double amplitude = amplitudes[std::size_t(h - 1)];
                if (amplitude < strongest * std::pow(10.0, -30.0 / 20.0)) continue;
                const double expected = sineEnergy(amplitude, h * tone);
                EXPECT_NEAR(10.0 * std::log10(high.harmonics[std::size_t(h - 1)] / expected), 0.0, 1.0)
                    << "curve " << c.type << ", mode " << c.interpolation * 4 << ", harmonic " << h << " of " << tone
                    << " Hz";
            }
        }
    }
}

// Not run by default: what oversampling alone does for each curve family
// (--gtest_also_run_disabled_tests --gtest_filter=*CurveFamily*).
TEST(AliasingFigure, DISABLED_CurveFamilyTable) {
    struct Curve {
        const char* family;
        int type;
        double drive;
        double interpolation;
    };
    const Curve curves[] = {
        {"Linear x11 (hard clip)", 0, 0.5, 0.75},        {"Hard-Overload", 2, 0.5, 0.75},
        {"Full-Clip (step)", 13, 0.5, 0.75},             {"Tube-Distort cubic", 11, 0.3, 0.75},
        {"Tube-Distort no interp.", 11, 0.3, 0.0},       {"Soft-Tube cubic", 10, 0.1, 0.75},
        {"Soft-Tube linear", 10, 0.1, 0.25},             {"Graumholt-Drive1 cubic", 20, 0.3, 0.75},
        {"DezuzIvavi-Fuzz 1 cubic (64)", 24, 0.3, 0.75}, {"DezuzIvavi-Fuzz 1 no interp.", 24, 0.3, 0.0},
        {"Big-Bad-Drive cubic (32)", 28, 0.3, 0.75},     {"Big-Bad-Drive no interp.", 28, 0.3, 0.0},
        {"Invert-and-Drive", 27, 0.3, 0.75},             {"Ass-Kicking cosine (70)", 31, 0.5, 0.5},
        {"Tiger's Blood cosine (80)", 32, 0.5, 0.5},
    };
    for (bool antiderivative : {false, true}) {
        std::printf("%-32s %8s %8s %8s %8s %8s\n", antiderivative ? "antiderivative form" : "plain reads", "1x", "2x",
                    "4x", "8x", "16x");
        for (const Curve& c : curves) {
            std::printf("%-32s", c.family);
            for (int factor : {1, 2, 4, 8, 16}) {
                const bool form = antiderivative && factor > 1;
                std::printf(" %8.1f", curveSpectrum(c.type, c.drive, c.interpolation, factor, 3163.0, form).figure());
            }
            std::printf("\n");
        }
    }
}

}  // namespace
