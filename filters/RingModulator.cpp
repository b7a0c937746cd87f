#include "filters/RingModulator.h"
#include "parameters/ParameterTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/FastMath.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

using Dsp::StereoVector;

RingModulator::RingModulator() = default;
RingModulator::~RingModulator() = default;

void RingModulator::setSampleRate(double hz) {
    // A rate that is not positive would turn the increment into inf/NaN and
    // poison the carrier for good; such a call is ignored.
    if (!(hz > 0.0)) {
        return;
    }
    sampleRate_ = hz;
    phaseIncrement_ = 2.0 * std::numbers::pi * frequency_ * maxFrequency_ / hz;
    restartGroup();
}

void RingModulator::setSampleRateFromHost(double hz) {
    if (!(hz > 0.0)) {
        return;
    }
    sampleRate_ = hz;
    phaseIncrement_ = (1.0 / hz) * frequency_ * maxFrequency_ * 2.0 * std::numbers::pi;
    restartGroup();
}

void RingModulator::setFrequency(double v) {
    frequency_ = v;
    phaseIncrement_ = 2.0 * std::numbers::pi * v * maxFrequency_ / sampleRate_;
    restartGroup();
}

void RingModulator::process(double* left, double* right, int n) noexcept {
    if (bypassed_ || frequency_ == 0.0 || amount_ == 0.0) {
        return;  // the carrier stands still while the unit does nothing
    }
    const StereoVector wet(amount_);
    const StereoVector dry(1.0 - amount_);
    const double resetWindow = 1.0 / sampleRate_;
    double p = phase_;
    double checkFrom = nextResetCheck(p, resetWindow);
    // The carrier depends on nothing but itself: a chunk of carriers is
    // made first, then two frames of a channel are mixed per vector
    // operation (a stack array: no allocation).
    double carriers[kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int count = std::min(kChunk, n - start);
        for (int i = 0; i < count;) {
            if (groupFrame_ == kGroup) startGroup(p, checkFrom);
            const int m = std::min(kGroup - groupFrame_, count - i);
            if (groupByAngles_) {
                carriersByAngles(carriers + i, m);
                groupFrame_ += m;
                p = groupPhase_ + static_cast<double>(groupFrame_) * groupStep_;  // exact (see startGroup)
                i += m;
                continue;
            }
            // Phase by phase. The phase is never wrapped by 2π; it restarts
            // only when a step lands just past a whole multiple of
            // `sampleRate` radians, and a restart starts a new group.
            int done = 0;
            bool restarted = false;
            while (done < m && !restarted) {
                carriers[i + done++] = p;
                p += phaseIncrement_;
                if (p >= checkFrom) {
                    if (std::fmod(p, sampleRate_) < resetWindow) {
                        p = 0.0;
                        restarted = true;
                    }
                    checkFrom = nextResetCheck(p, resetWindow);
                }
            }
            int j = 0;
            for (; j + 1 < done; j += 2) {
                Dsp::FastMath::sinWideRange(StereoVector::loadPair(carriers + i + j)).storePair(carriers + i + j);
            }
            if (j < done) carriers[i + j] = Dsp::FastMath::sinWideRange(carriers[i + j]);
            groupFrame_ = restarted ? kGroup : groupFrame_ + done;
            i += done;
        }
        double* l = left + start;
        double* r = right + start;
        int i = 0;
        // x (wet c + dry): the factor once for both channels.
        for (; i + 1 < count; i += 2) {
            const StereoVector factor = wet * StereoVector::loadPair(carriers + i) + dry;
            (StereoVector::loadPair(l + i) * factor).storePair(l + i);
            (StereoVector::loadPair(r + i) * factor).storePair(r + i);
        }
        if (i < count) {
            const StereoVector factor = wet * StereoVector(carriers[i]) + dry;
            (StereoVector::load(l, r, static_cast<std::size_t>(i)) * factor).store(l, r, static_cast<std::size_t>(i));
        }
    }
    phase_ = p;
}

namespace {
// The spacing of the doubles in the binade of x > 0, and that binade's index.
std::uint64_t binadeOf(double x) { return std::bit_cast<std::uint64_t>(x) >> 52; }
double spacingInBinadeOf(double x) {
    return std::bit_cast<double>(binadeOf(x) << 52) * 0x1p-52;
}
}  // namespace

void RingModulator::startGroup(double p, double checkFrom) noexcept {
    groupFrame_ = 0;
    groupPhase_ = p;
    groupByAngles_ = false;
    // Within one binade the doubles lie a fixed u apart, and p + increment
    // rounds to p + step for every p of it, where step is the increment
    // rounded to a multiple of u (unless it lies exactly halfway, where the
    // rounding to even depends on the last bit of p). So while the group's phases stay in the
    // binade of p, the step-by-step phases are exactly p + k step, each sum
    // exact. (The step and the distance to the increment are exact
    // differences of nearby doubles.)
    const double step = (p + phaseIncrement_) - p;
    if (!(p > 0.0) || !(step >= 0.0)) return;  // at or below zero, or not finite
    const double end = p + static_cast<double>(kGroup) * step;
    if (binadeOf(end) != binadeOf(p)) return;
    if (std::fabs(phaseIncrement_ - step) * 2.0 == spacingInBinadeOf(p)) return;
    // The restart test runs from checkFrom on: no phase of the group, nor
    // the one after it, may reach it.
    if (!(end < checkFrom)) return;
    if (step != tableStep_) {
        // A step seen for the first time runs one group phase by phase: a
        // frequency moved on every short block would otherwise rebuild the
        // table (two sines per entry) for a few frames each time.
        if (step != pendingStep_) {
            pendingStep_ = step;
            return;
        }
        buildStepTable(step);
    }
    groupByAngles_ = true;
    groupStep_ = step;
    groupSin_ = Dsp::FastMath::sinWideRange(p);
    groupCos_ = Dsp::FastMath::cosWideRange(p);
}

void RingModulator::buildStepTable(double step) noexcept {
    tableStep_ = step;
    // k step is exact: a multiple of the spacing below 2^52 of it.
    steps_.build(
        step, [](StereoVector x) { return Dsp::FastMath::sinWideRange(x); },
        [](StereoVector x) { return Dsp::FastMath::cosWideRange(x); });
}

void RingModulator::carriersByAngles(double* out, int m) const noexcept {
    const StereoVector s(groupSin_);
    const StereoVector c(groupCos_);
    int j = 0;
    for (; j + 1 < m; j += 2) {
        Dsp::turnedSine(s, c, steps_.cosinePair(groupFrame_ + j), steps_.sinePair(groupFrame_ + j)).storePair(out + j);
    }
    if (j < m) {
        const int k = groupFrame_ + j;
        out[j] = Dsp::turnedSine(s, c, StereoVector(steps_.cosine[k]), StereoVector(steps_.sine[k])).left();
    }
}

double RingModulator::nextResetCheck(double p, double resetWindow) const {
    constexpr double everySample = -std::numeric_limits<double>::infinity();
    if (!(phaseIncrement_ > 0.0) || !(p >= 0.0) || !(sampleRate_ > 0.0)) {
        return everySample;  // the phase may not rise steadily: test each step
    }
    const double remainder = std::fmod(p, sampleRate_);
    if (remainder < resetWindow) {
        return everySample;
    }
    // Every rising phase below the next multiple of the rate has a remainder
    // above this one, so no reset is possible before it. Start testing a hair
    // early to cover the rounding of the computed multiple.
    const double nextMultiple = (p - remainder) + sampleRate_;
    const double checkFrom = nextMultiple - std::fabs(nextMultiple) * 1e-12;
    return std::isfinite(checkFrom) ? checkFrom : everySample;
}

void RingModulator::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kRingModulationAmount: setAmount(v); break;
        case kRingModulationFrequency: setFrequency(v); break;
        case kModulationOnOff: setBypassed(v == 0.0); break;
        default: break;
    }
}

}  // namespace Graumholt
