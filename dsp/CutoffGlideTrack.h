#pragma once
// The coefficient track of a glide that moves the cut-off alone (rate,
// order, ripple and Q stay). The sections keep their shape and only their
// pole frequencies move, all by the same factor, the prewarp
// tan(pi fc / fs) (Designs.h, OneCutoffDesign): so the sections are designed
// once at a prewarp of 1 (`shape`, g = g1 there) and per sample only the
// prewarp moves. Per sample and section this computes, with the cut-off
// angle a = pi fc / fs, u = g1 sin a and c = cos a (so g = u / c):
//   a1 = c^2 / (c^2 + u (u + k c)),  a2 = u c / (...),  a3 = u^2 / (...)
//   one-pole: a1 = u / (c + u)
// every section's denominator (and that of the fall below) taken by one
// division (Reciprocals.h), and, for a falling cut-off, the fall of the
// prewarp tan(a_j) / tan(a_j-1), by which the memories follow (the same for
// every section). The output weights m0..m2 stay over the whole glide.
//
// The angle is linear in the glide position, so within a group of glide
// samples (CoefficientTrack.h) each sample's sine and cosine are the group's
// first one's, exact, turned by the angle steps (angle addition,
// AngleSteps.h; tests bound the error). A group that touches a frequency
// limit takes each sample's own sine and cosine.
#include <algorithm>

#include "dsp/AnalogPrototype.h"
#include "dsp/AngleSteps.h"
#include "dsp/CoefficientTrack.h"
#include "dsp/Dsp.h"
#include "dsp/FastMath.h"
#include "dsp/Reciprocals.h"
#include "dsp/WithConstant.h"

namespace Dsp {

template <int MaxStages>
class CutoffGlideTrack {
public:
    // A glide from the cut-off angle `startAngle` by `angleStep` per sample,
    // through `count` sections designed at a prewarp of 1. False (no such
    // glide) when a section other than the last is of first order.
    bool begin(const Section* shapeSections, int count, double startAngle, double angleStep) {
        for (int s = 0; s + 1 < count; ++s) {
            if (shapeSections[s].firstOrder) return false;
        }
        for (int s = 0; s < count; ++s) shape_[s] = shapeSections[s];
        shapeCount_ = count;
        // The angle steps of a group wait for the glide's first run (a
        // filter that is set but not run pays nothing for them).
        sineInUse_ = FastMath::sin(startAngle);
        cosineInUse_ = FastMath::cos(startAngle);
        angleStep_ = angleStep;
        stepsReady_ = false;
        groupStartsFrom_ = noGroupStarts;
        outputWeightsReady_ = false;
        return true;
    }

    // The track of glide samples elapsed + 1 .. elapsed + n (all in one
    // group) along the cut-off line `line` (Hz) at `rate`; `falls` when the
    // cut-off falls, so the track holds the memories' fall too.
    void build(CoefficientTrack<MaxStages>& track, int elapsed, int n, const GlideLine& line, double rate,
               bool falls) {
        if (!stepsReady_) makeAngleSteps();
        const int offset = elapsed % glideGroup;  // of the run's first sample in its group
        const double lowest = frequencyFloor * rate;
        const double highest = nyquistMargin * rate;
        // Sine and cosine of each sample's angle; entry 0 holds the sample
        // before the run; the pairs below may fill one entry past it.
        double* const sine = runSine_;
        double* const cosine = runCosine_;
        sine[0] = sineInUse_;
        cosine[0] = cosineInUse_;
        const int groupFirst = elapsed - offset + 1;
        const double firstHz = line.at(groupFirst);
        const double lastHz = line.at(std::min(groupFirst + glideGroup - 1, line.transition));
        if (std::min(firstHz, lastHz) >= lowest && std::max(firstHz, lastHz) <= highest) {
            const int group = elapsed / glideGroup;
            if (group < groupStartsFrom_ || group >= groupStartsFrom_ + groupStartBatch) {
                makeGroupStarts(group, line, rate);
            }
            const StereoVector groupSine(groupStartSine_[group - groupStartsFrom_]);
            const StereoVector groupCosine(groupStartCosine_[group - groupStartsFrom_]);
            for (int j = 0; j < n; j += 2) {
                const StereoVector s = angleSteps_.sinePair(offset + j);
                const StereoVector c = angleSteps_.cosinePair(offset + j);
                turnedSine(groupSine, groupCosine, c, s).storePair(sine + 1 + j);
                turnedCosine(groupSine, groupCosine, c, s).storePair(cosine + 1 + j);
            }
        } else {
            double angle[glideGroup + 1] = {};
            for (int j = 0; j < n; ++j) {
                angle[j] = prewarpAngle(limitValue(line.at(elapsed + 1 + j), lowest, highest), rate);
            }
            angle[n] = angle[n - 1];
            for (int j = 0; j < n; j += 2) {
                const StereoVector pair(angle[j], angle[j + 1]);
                FastMath::sin(pair).storePair(sine + 1 + j);
                FastMath::cos(pair).storePair(cosine + 1 + j);
            }
        }
        if (!outputWeightsReady_) fillOutputWeights(track);
        withConstant<1, MaxStages>(shapeCount_, [&](auto count) {
            if (falls) {
                gains<count(), true>(track, n);
            } else {
                gains<count(), false>(track, n);
            }
        });
    }

    // After the n samples of the run: the cut-off in use moves on.
    void endRun(int n) {
        sineInUse_ = runSine_[n];
        cosineInUse_ = runCosine_[n];
    }

    // Another glide wrote the track's output weights.
    void forgetOutputWeights() { outputWeightsReady_ = false; }

    // The sections at the cut-off in use; returns their count.
    int sectionsInUse(Section* out) const {
        const double warp = sineInUse_ / cosineInUse_;
        for (int s = 0; s < shapeCount_; ++s) out[s] = shape_[s].withFrequencyTimes(warp);
        return shapeCount_;
    }

    GlideShape glideShape(bool falls) const {
        return GlideShape{shapeCount_, shape_[shapeCount_ - 1].firstOrder, falls, true};
    }

private:
    // The sine and cosine of i angle steps, i = 0 .. glideGroup + 1.
    void makeAngleSteps() {
        angleSteps_.build(
            angleStep_, [](StereoVector x) { return FastMath::sin(x); },
            [](StereoVector x) { return FastMath::cos(x); });
        stepsReady_ = true;
    }

    // The sine and cosine of the first angle of groupStartBatch groups from
    // `group` on, two groups per call (each lane gets the bits of a
    // one-value call): the calls overlap, where one group's pair at a time
    // would wait on its own. Groups past the glide's end take the target's.
    void makeGroupStarts(int group, const GlideLine& line, double rate) {
        double angle[groupStartBatch];
        for (int b = 0; b < groupStartBatch; ++b) {
            angle[b] = prewarpAngle(line.at((group + b) * glideGroup + 1), rate);
        }
        for (int b = 0; b < groupStartBatch; b += 2) {
            const StereoVector pair(angle[b], angle[b + 1]);
            FastMath::sin(pair).storePair(groupStartSine_ + b);
            FastMath::cos(pair).storePair(groupStartCosine_ + b);
        }
        groupStartsFrom_ = group;
    }

    // The output weights stay over the whole glide, so its first run writes
    // them into every entry of the track.
    void fillOutputWeights(CoefficientTrack<MaxStages>& track) {
        for (int s = 0; s < shapeCount_; ++s) {
            for (int j = 0; j < glideGroup; j += 2) {
                storeOutputWeights(track, s, j, StereoVector(shape_[s].m0), StereoVector(shape_[s].m1),
                                   StereoVector(shape_[s].m2));
            }
        }
        outputWeightsReady_ = true;
    }

    // The gains (and the fall) of the run's track from the sine and cosine
    // of each sample's angle (entry 0 the sample before the run), with the
    // section count a constant: the loops unroll and every value of a pair
    // of samples stays in registers.
    template <int Count, bool Falls>
    void gains(CoefficientTrack<MaxStages>& track, int n) {
        const double* const sine = runSine_;
        const double* const cosine = runCosine_;
        for (int j = 0; j < n; j += 2) {
            const StereoVector sj = StereoVector::loadPair(sine + 1 + j);
            const StereoVector cj = StereoVector::loadPair(cosine + 1 + j);
            // Every section's denominator and the fall's (tan(a_j) / tan(a_j-1),
            // the same for every section), all taken by one division.
            constexpr int divisions = Count + (Falls ? 1 : 0);
            StereoVector u[Count];
            StereoVector denominators[divisions];
#pragma GCC unroll 8
            for (int s = 0; s < Count; ++s) {
                u[s] = StereoVector(shape_[s].g) * sj;
                denominators[s] = shape_[s].firstOrder
                                      ? Section::firstOrderDenominator(u[s], cj)
                                      : Section::secondOrderDenominator(u[s], cj, StereoVector(shape_[s].k));
            }
            if constexpr (Falls) denominators[Count] = cj * StereoVector::loadPair(sine + j);
            StereoVector inverses[divisions];
            reciprocals<divisions>(denominators, divisions, inverses);
#pragma GCC unroll 8
            for (int s = 0; s < Count; ++s) {
                if (shape_[s].firstOrder) {
                    storeFirstOrderGain(track, s, j, u[s] * inverses[s]);
                } else {
                    const Section::Gains<StereoVector> a = Section::secondOrderGains(u[s], cj, inverses[s]);
                    storeSecondOrderGains(track, s, j, a.a1, a.a2, a.a3);
                }
            }
            if constexpr (Falls) {
                const StereoVector fall =
                    min(sj * StereoVector::loadPair(cosine + j) * inverses[Count], StereoVector(1.0));
#pragma GCC unroll 8
                for (int s = 0; s < Count; ++s) fall.storePair(track.ratio[s] + j);
            }
        }
    }

    // The sections at a prewarp of 1.
    Section shape_[MaxStages];
    int shapeCount_ = 0;
    // The sine and cosine of the cut-off angle of the sections in use.
    double sineInUse_ = 0.0;
    double cosineInUse_ = 1.0;
    double angleStep_ = 0.0;
    bool stepsReady_ = false;
    // The sine and cosine of the first angle of groups groupStartsFrom_ ..
    // groupStartsFrom_ + groupStartBatch - 1 (makeGroupStarts).
    static constexpr int groupStartBatch = 4;
    static constexpr int noGroupStarts = -2 * groupStartBatch;  // a batch that holds no group
    int groupStartsFrom_ = noGroupStarts;
    alignas(16) double groupStartSine_[groupStartBatch] = {};
    alignas(16) double groupStartCosine_[groupStartBatch] = {};
    // Whether the track holds this glide's output weights.
    bool outputWeightsReady_ = false;
    AngleSteps<glideGroup + 2> angleSteps_;
    // The sine and cosine of the angles of the run in progress (build).
    alignas(16) double runSine_[glideGroup + 2] = {};
    alignas(16) double runCosine_[glideGroup + 2] = {};
};

}  // namespace Dsp
