#pragma once
// A filter over one design for a fixed number of channels whose parameter
// changes glide: the first set applies at once; every later set is reached
// by linear interpolation of every design parameter over the next
// `transition` processed samples. Sample j (1-based) of a glide runs with
// the design at start + (target - start) * j / transition, so the last one
// runs exactly on the target. A set handed over during a glide starts a new
// glide from the values reached so far. The order glides too; the design
// rounds it half up (see Designs.h).
//
// Each section runs as the trapezoidal integration of its analog section
// (StateVariableSection.h), so redesigning on every sample does not ring up.
// Processing allocates nothing; a glide redesigns once per sample. A glide
// of the cut-off alone, or of the resonance alone, keeps the shape of the
// sections and per sample takes only what its moving value changes.
//
// A glide in three parts:
//   design       the sections for one parameter set (DesignClass, Designs.h)
//   track        the per-sample coefficients of a run of glide samples,
//                built ahead of the audio: CutoffGlideTrack.h for a glide of
//                the cut-off alone, the design's resonanceTrack() for Q or
//                ripple alone (ChebyshevRippleGlide.h), and for any other
//                glide a whole design per sample (processGlide below, with
//                the prewarps of a chunk taken together and the designs in
//                pairs)
//   kernel       the samples through the sections (ChannelCascade.h,
//                GlideCascade.h, StateVariableSection.h)
#include <algorithm>
#include <complex>
#include <concepts>
#include <cstddef>
#include <type_traits>

#include "dsp/ChannelCascade.h"
#include "dsp/CoefficientTrack.h"
#include "dsp/CutoffGlideTrack.h"
#include "dsp/DesignedGlideStep.h"
#include "dsp/Designs.h"
#include "dsp/FastMath.h"
#include "dsp/GlideCascade.h"
#include "dsp/Reciprocals.h"
#include "dsp/StateVariableSection.h"
#include "dsp/StereoCascade.h"
#include "dsp/WithConstant.h"

namespace Dsp {

template <class DesignClass, int Channels>
class SmoothedFilterDesign final : public Filter {
    static constexpr int numParams = DesignClass::numParams;
    static constexpr int maxStages = DesignClass::maxStages;
    // Two channels share one register (the same coefficients act on both
    // lanes); any other count runs channel by channel.
    static constexpr bool stereo = Channels == 2;
    // Glide samples designed ahead at a time (processGlide).
    static constexpr int glideChunk = glideGroup;
    static constexpr int lanes = stereo ? 1 : Channels;
    using Value = std::conditional_t<stereo, StereoVector, double>;
    using Memory = SectionMemoryOf<Value>;
    using Step = SectionStepOf<Value>;
    using Kernel = ChannelCascade<Value, lanes, maxStages>;

public:
    explicit SmoothedFilterDesign(int transitionSamples)
        : transition(transitionSamples), inverseTransition(transitionSamples > 0 ? 1.0 / transitionSamples : 0.0) {
        target = getDefaultParams();
        current = target;
        redesign();
    }

    int getNumParams() const override { return numParams; }

    ParamInfo getParamInfo(int index) const override {
        if (index < 0 || index >= numParams) return ParamInfo{-1, "", "", 0.0};
        return DesignClass::paramInfo(index);
    }

    Params getDefaultParams() const override {
        Params p;
        for (int i = 0; i < numParams; ++i) p[i] = DesignClass::paramInfo(i).defaultValue;
        return p;
    }

    const Params& getParams() const override { return target; }

    void setParams(const Params& parameters) override {
        catchUpCascade();
        target = parameters;
        if (!configured || transition <= 0) {
            configured = true;
            gliding = false;
            current = target;
            redesign();
            return;
        }
        if (sameDesignParams(target, current)) {
            gliding = false;  // already there: nothing to glide
            return;
        }
        start = current;
        elapsed = 0;
        gliding = true;
        beginCutoffGlide();
        if (!cutoffGlide) beginResonanceGlide();
    }

    void jumpToTarget() override {
        if (!gliding) return;
        catchUpCascade();
        gliding = false;
        current = target;
        redesign();
    }

    void reset() override {
        for (auto& stage : state) {
            for (auto& lane : stage) lane = Memory{};
        }
    }

    void process(int numSamples, double* const* channels) override {
        int i = 0;
        while (gliding && i < numSamples) {
            i += keepsShape() ? processShapeGlide(channels, i, numSamples) : processGlide(channels, i, numSamples);
        }
        if (i < numSamples) Kernel::steadyBlock(state, cascade.stages, cascade.count, channels, i, numSamples);
    }

    bool steadyStereoView(StereoCascadeView& view) override {
        if constexpr (stereo) {
            if (gliding) return false;
            view.stages = cascade.stages;
            view.memories = &state[0][0];
            view.count = cascade.count;
            view.secondOrderOnly = true;
            for (int s = 0; s < cascade.count; ++s) {
                view.secondOrderOnly = view.secondOrderOnly && !cascade.stages[s].firstOrder;
            }
            return true;
        } else {
            return false;
        }
    }

    int stereoGlideRun(int limit) override {
        if constexpr (stereo) {
            if (gliding && keepsShape()) return runLength(limit);
        }
        return 0;
    }

    void beginStereoGlideRun(int n, StereoGlideView& view) override {
        if constexpr (stereo) {
            beginShapeRun(n);
            view.track = CoefficientTrackView(runTrack);
            view.memories = &state[0][0];
            view.count = runShape.count;
            view.lastFirstOrder = runShape.lastFirstOrder;
            view.falls = runShape.falls;
            view.steadyWeights = runShape.steadyWeights;
        }
    }

    void endStereoGlideRun(int n) override {
        if constexpr (stereo) endShapeRun(n);
    }

    std::complex<double> response(double normalizedFrequency) const override {
        catchUpCascade();
        return cascade.response(normalizedFrequency);
    }

    // The sections now in use, for inspection.
    const Cascade<maxStages>& sections() const {
        catchUpCascade();
        return cascade;
    }

private:
    static bool sameDesignParams(const Params& a, const Params& b) {
        for (int i = 0; i < numParams; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    // The next glide position into `position` (where the design reads it,
    // rather than copied there from `current`); the last one is the target.
    void advanceGlide(Params& position) {
        if (++elapsed >= transition) {
            position = target;
            gliding = false;
        } else {
            const double fraction = elapsed * inverseTransition;
            for (int k = 0; k < numParams; ++k) position[k] = start[k] + (target[k] - start[k]) * fraction;
        }
    }

    using GlideStep = DesignedGlideStep<maxStages>;

    void redesign() {
        GlideStep step;
        step.count = design.design(current, step.stages);
        step.compareWith(cascade.stages, cascade.count);
        step.followIn(state);
        adopt(step);
    }

    void adopt(const GlideStep& step) {
        for (int s = 0; s < step.count; ++s) cascade.stages[s] = step.stages[s];
        cascade.count = step.count;
    }

    // Up to glideChunk samples of a glide from frame `from`: the designs
    // first, all of them, then the samples through them. The designs do not
    // depend on the signal, so apart from the filter's recursion they
    // overlap freely; interleaved with the samples, each design would wait
    // for the previous sample and the next sample for the design. Returns
    // the number of frames done.
    int processGlide(double* const* channels, int from, int to) {
        Params positions[glideChunk];
        int n = 0;
        while (gliding && n < glideChunk && from + n < to) advanceGlide(positions[n++]);
        current = positions[n - 1];
        GlideStep steps[glideChunk];
        const Section* previous = cascade.stages;
        int previousCount = cascade.count;
        double warped[glideChunk] = {};  // every entry is written; the zeros quiet a maybe-uninitialized warning
        if constexpr (prewarpsAhead) prewarpAll(positions, n, warped);
        int j = 0;
        if constexpr (designsInPairs) {
            for (; j + 1 < n; j += 2) {
                design.designWarpedPair(positions[j], positions[j + 1], warped[j], warped[j + 1], steps[j].stages,
                                        steps[j + 1].stages, steps[j].count, steps[j + 1].count);
            }
        }
        for (; j < n; ++j) {
            if constexpr (prewarpsAhead) {
                steps[j].count = design.designWarped(positions[j], warped[j], steps[j].stages);
            } else {
                steps[j].count = design.design(positions[j], steps[j].stages);
            }
        }
        for (j = 0; j < n; ++j) {
            GlideStep& step = steps[j];
            step.compareWith(previous, previousCount);
            previous = step.stages;
            previousCount = step.count;
        }
        Kernel::designedGlide(state, steps, n, channels, from);
        adopt(steps[n - 1]);
        return n;
    }

    // Designs with one prewarped cut-off let a glide take two tan()s in one
    // call (FastMath gives each lane the bits of a one-value call).
    static constexpr bool prewarpsAhead = requires(DesignClass d, const Params& p, Section* out) {
        DesignClass::cutoffAngle(p);
        d.designWarped(p, 1.0, out);
    };

    // Designs that take two glide samples in one call.
    static constexpr bool designsInPairs =
        prewarpsAhead && requires(DesignClass d, const Params& p, Section* out, int& count) {
            d.designWarpedPair(p, p, 1.0, 1.0, out, out, count, count);
        };

    void prewarpAll(const Params* positions, int n, double* warped) {
        double angle[glideChunk + 1] = {};
        for (int j = 0; j < n; ++j) angle[j] = DesignClass::cutoffAngle(positions[j]);
        angle[n] = angle[n - 1];
        for (int j = 0; j < n; j += 2) {
            if (angle[j] == lastAngle && angle[j + 1] == lastAngle) {
                // A glide of Q or ripple alone keeps the cut-off.
                warped[j] = lastWarped;
                if (j + 1 < n) warped[j + 1] = lastWarped;
                continue;
            }
            const StereoVector pair = FastMath::tan(StereoVector(angle[j], angle[j + 1]));
            warped[j] = pair.left();
            if (j + 1 < n) warped[j + 1] = pair.right();
        }
        lastAngle = angle[n - 1];
        lastWarped = warped[n - 1];
    }

    // A glide that moves the cut-off alone (rate, order, ripple, Q stay):
    // the sections keep their shape and only their pole frequencies move
    // (CutoffGlideTrack.h). Sample j runs at the same glide position as the
    // general path.
    void beginCutoffGlide() {
        cutoffGlide = false;
        if constexpr (prewarpsAhead) {
            for (int k = 0; k < numParams; ++k) {
                if (k != DesignClass::frequencyIndex && !(start[k] == target[k])) return;
            }
            Section shape[maxStages];
            const int count = design.designWarped(target, 1.0, shape);
            const double rate = sanitizeSampleRate(target[0]);
            const int F = DesignClass::frequencyIndex;
            const double angleStep = prewarpAngle((target[F] - start[F]) * inverseTransition, rate);
            cutoffGlide = cutoff.begin(shape, count, DesignClass::cutoffAngle(start), angleStep);
        }
    }

    // A glide that keeps the shape of its sections (of the cut-off or of
    // the resonance alone) runs in chunks within the groups of glideChunk
    // samples aligned to the glide position (CoefficientTrack.h), so that every
    // sample comes out the same whatever the block sizes.
    bool keepsShape() const { return cutoffGlide || resonanceGlide; }

    // The frames of the next run from here, at most `limit`.
    int runLength(int limit) const {
        const int offset = elapsed % glideChunk;
        return std::min(glideChunk - offset, std::min(limit, transition - elapsed));
    }

    int processShapeGlide(double* const* channels, int from, int to) {
        const int n = runLength(to - from);
        beginShapeRun(n);
        Kernel::glideRun(state, runTrack, runShape, channels, from, n);
        endShapeRun(n);
        return n;
    }

    // The coefficient track of the next n glide samples into runTrack, their shape into runShape.
    void beginShapeRun(int n) {
        if constexpr (prewarpsAhead) {
            if (cutoffGlide) return cutoffTrack(n);
        }
        if constexpr (glidesResonance) resonanceTrack(n);
    }

    // After the n samples of the run: the glide moves on.
    void endShapeRun(int n) {
        if constexpr (prewarpsAhead) {
            if (cutoffGlide) return endCutoffRun(n);
        }
        if constexpr (glidesResonance) endResonanceRun(n);
    }

    // The cut-off glide's track of the next n samples (CutoffGlideTrack.h).
    void cutoffTrack(int n) {
        constexpr int F = DesignClass::frequencyIndex;
        const bool falls = !(target[F] >= start[F]);  // a NaN target reads as the lowest frequency
        cutoff.build(runTrack, elapsed, n, glideLine(F), sanitizeSampleRate(target[0]), falls);
        runShape = cutoff.glideShape(falls);
    }

    // The end of a run that ends the glide: the sections of the target
    // exactly as a fresh design gives them.
    void settleOnTarget() {
        gliding = false;
        current = target;
        cascade.count = design.design(target, cascade.stages);
        cascadeBehind = false;
    }

    void endCutoffRun(int n) {
        constexpr int F = DesignClass::frequencyIndex;
        elapsed += n;
        cutoff.endRun(n);
        if (elapsed >= transition) {
            settleOnTarget();
        } else {
            current[F] = glideLine(F).at(elapsed);
            cascadeBehind = true;
        }
    }

    // The sections in use after the runs of a cut-off glide, made when
    // something reads them (a new parameter set, an inspection) rather than
    // after every run: a glide that runs to its end never needs them.
    void catchUpCascade() const {
        if (!cascadeBehind) return;
        cascade.count = cutoff.sectionsInUse(cascade.stages);
        cascadeBehind = false;
    }

    // A glide of the resonance alone (Q, "BW" or ripple; the rate, cut-off
    // and order stay): the design gives each run of samples its track with
    // only the work the moving value needs (Designs.h), and the memories
    // follow falling pole frequencies as on the general path.
    static constexpr bool glidesResonance =
        requires(DesignClass d, const Params& p, const GlideLine& line, CoefficientTrack<maxStages>& track) {
            { d.beginResonanceGlide(p, p, line) } -> std::same_as<GlideShape>;
            d.resonanceTrack(1, 1, track);
        };

    void beginResonanceGlide() {
        resonanceGlide = false;
        if constexpr (glidesResonance) {
            constexpr int R = DesignClass::resonanceIndex;
            for (int k = 0; k < numParams; ++k) {
                if (k != R && !(start[k] == target[k])) return;
            }
            resonanceShape = design.beginResonanceGlide(start, target, glideLine(R));
            resonanceGlide = resonanceShape.count > 0 && resonanceShape.count == cascade.count;
        }
    }

    void resonanceTrack(int n) {
        const int count = resonanceShape.count;
        CoefficientTrack<maxStages>& track = runTrack;
        cutoff.forgetOutputWeights();  // the track now holds the resonance glide's own output weights
        design.resonanceTrack(elapsed + 1, n, track);
        if (resonanceShape.falls) {
            for (int j = 0; j < n; j += 2) {
                // g_j / g_j-1 where it fell, else 1: what followStep() does;
                // one division for every section.
                StereoVector previous[maxStages + 1];
                StereoVector inverses[maxStages + 1];
                for (int s = 0; s < count; ++s) {
                    previous[s] = StereoVector(j == 0 ? cascade.stages[s].g : track.g[s][j - 1], track.g[s][j]);
                }
                reciprocals<maxStages + 1>(previous, count, inverses);
                for (int s = 0; s < count; ++s) {
                    min(StereoVector::loadPair(track.g[s] + j) * inverses[s], StereoVector(1.0))
                        .storePair(track.ratio[s] + j);
                }
            }
        }
        runShape = resonanceShape;
    }

    void endResonanceRun(int n) {
        constexpr int R = DesignClass::resonanceIndex;
        elapsed += n;
        if (elapsed >= transition) {
            settleOnTarget();
        } else {
            current[R] = glideLine(R).at(elapsed);
            for (int s = 0; s < resonanceShape.count; ++s) cascade.stages[s] = runTrack.last[s];
        }
    }

    // The glide line of parameter k.
    GlideLine glideLine(int k) const { return GlideLine{start[k], target[k], transition, inverseTransition}; }

    DesignClass design;
    // Behind (cascadeBehind) after the runs of a cut-off glide: catchUpCascade().
    mutable Cascade<maxStages> cascade;
    mutable bool cascadeBehind = false;
    Memory state[maxStages][lanes];
    Params target;   // last set handed over
    Params start;    // where the glide in progress began
    Params current;  // the design in use
    int transition;
    double inverseTransition;
    int elapsed = 0;
    bool gliding = false;
    bool configured = false;
    double lastAngle = -1.0;  // the last cut-off angle a glide prewarped
    double lastWarped = 0.0;
    // A glide of the cut-off alone (beginCutoffGlide) and its track.
    bool cutoffGlide = false;
    CutoffGlideTrack<maxStages> cutoff;
    // A glide of the resonance alone (beginResonanceGlide).
    bool resonanceGlide = false;
    GlideShape resonanceShape;
    // The coefficient track and shape of the run of a shape-keeping glide in progress.
    CoefficientTrack<maxStages> runTrack;
    GlideShape runShape;
};

}  // namespace Dsp
