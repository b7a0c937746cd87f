#pragma once
// Checks of glides (ShapeKeepingGlideTest, KernelReferenceTest): the sound
// against the general path, and a filter swept between two designs, faster
// and faster, against what those designs let through at their strongest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"

namespace glidechecks {

constexpr int transition = 1024;

// A two-channel filter of the design, gliding over `transition` samples.
template <class Design>
std::unique_ptr<Dsp::Filter> make() {
    return std::make_unique<Dsp::SmoothedFilterDesign<Design, 2>>(transition);
}

// A case's name as a test name: letters and digits, the rest '_'.
inline std::string testName(std::string name) {
    for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// A tone and a slow chirp, peak 1.5.
inline std::vector<double> testInput(int length) {
    std::vector<double> input(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) input[i] = std::sin(0.37 * i) + 0.5 * std::sin(0.013 * i * i / length);
    return input;
}

// Parameters handed to a filter once `at` frames are done (at a block's start).
struct SetAt {
    int at;
    Dsp::Params params;
};

// The output of `filter` for `input` on both channels, processed in
// `blocks`, with `settings` handed over on the way; checks that the blocks
// cover the input and that both channels come out alike.
inline std::vector<double> render(Dsp::Filter& filter, const std::vector<double>& input, const std::vector<int>& blocks,
                                  const std::vector<SetAt>& settings) {
    std::vector<double> out[2] = {input, input};
    int done = 0;
    for (int block : blocks) {
        for (const SetAt& setting : settings) {
            if (setting.at == done) filter.setParams(setting.params);
        }
        double* channels[2] = {out[0].data() + done, out[1].data() + done};
        filter.process(block, channels);
        done += block;
    }
    EXPECT_EQ(done, static_cast<int>(input.size()));
    EXPECT_EQ(out[0], out[1]) << "both channels alike";
    return out[0];
}

// The RMS of actual - expected relative to that of expected, in dB (-400 for none).
inline double differenceDb(const std::vector<double>& actual, const std::vector<double>& expected) {
    double signal = 0.0;
    double difference = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        signal += expected[i] * expected[i];
        difference += (actual[i] - expected[i]) * (actual[i] - expected[i]);
    }
    return difference > 0.0 ? 10.0 * std::log10(difference / signal) : -400.0;
}

// The peak gain over the band of the designs `a` and `b`, each on a fresh
// filter from `make`.
inline double peakGainOf(std::unique_ptr<Dsp::Filter> (*make)(), const Dsp::Params& a, const Dsp::Params& b) {
    double peakGain = 0.0;
    for (const Dsp::Params& ends : {a, b}) {
        std::unique_ptr<Dsp::Filter> steady = make();
        steady->setParams(ends);
        for (double f = 1e-5; f < 0.5; f *= 1.0005) peakGain = std::max(peakGain, std::abs(steady->response(f)));
    }
    return peakGain;
}

// The output peak of `filter`, settled on `from`, then handed `to` and
// `from` by turns after holds of 1024 samples down to 1, then settled on
// `to`. The input (peak 1): a strong low tone and a weak high one, so the
// memories hold the low one where a high-pass's poles fall across it.
inline double peakOfSweeps(Dsp::Filter& filter, const Dsp::Params& from, const Dsp::Params& to, double rate) {
    filter.setParams(from);
    auto input = [&](int i) {
        const double w = 2.0 * std::numbers::pi / rate * i;
        return 0.8 * std::sin(25.0 * w) + 0.2 * std::sin(3000.0 * w);
    };
    double peak = 0.0;
    int at = 0;
    auto run = [&](int n, bool measure) {
        for (int i = 0; i < n; ++i, ++at) {
            double left = input(at);
            double right = -left;
            double* channels[2] = {&left, &right};
            filter.process(1, channels);
            if (measure) peak = std::max({peak, std::abs(left), std::abs(right)});
        }
    };
    run(20000, false);  // settled on the start design
    run(4096, true);
    for (int hold : {1024, 700, 300, 100, 30, 7, 1}) {
        for (int turn = 0; turn < 8; ++turn) {
            filter.setParams(turn % 2 == 0 ? to : from);
            run(hold, true);
        }
    }
    filter.setParams(to);
    run(4096, true);
    return peak;
}

}  // namespace glidechecks
