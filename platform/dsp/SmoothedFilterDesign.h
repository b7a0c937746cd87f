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
// (SectionState.h), so redesigning on every sample does not ring up.
// Processing allocates nothing; a glide redesigns once per sample.
#include <algorithm>
#include <complex>

#include "platform/dsp/Designs.h"
#include "platform/dsp/SectionState.h"

namespace Dsp {

template <class DesignClass, int Channels>
class SmoothedFilterDesign final : public Filter {
    static constexpr int numParams = DesignClass::numParams;
    static constexpr int maxStages = DesignClass::maxStages;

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
    }

    void jumpToTarget() override {
        if (!gliding) return;
        gliding = false;
        current = target;
        redesign();
    }

    void reset() override {
        for (auto& stage : state) {
            for (auto& channel : stage) channel = SectionState{};
        }
    }

    void process(int numSamples, double* const* channels) override {
        int i = 0;
        for (; gliding && i < numSamples; ++i) {
            advanceGlide();
            processFrame(channels, i);
        }
        if (i < numSamples) processBlock(channels, i, numSamples);
    }

    std::complex<double> response(double normalizedFrequency) const override {
        return cascade.response(normalizedFrequency);
    }

    // The sections now in use, for inspection.
    const Cascade<maxStages>& sections() const { return cascade; }

private:
    static bool sameDesignParams(const Params& a, const Params& b) {
        for (int i = 0; i < numParams; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    void advanceGlide() {
        if (++elapsed >= transition) {
            current = target;
            gliding = false;
        } else {
            const double fraction = elapsed * inverseTransition;
            for (int k = 0; k < numParams; ++k) current[k] = start[k] + (target[k] - start[k]) * fraction;
        }
        redesign();
    }

    void redesign() {
        Section next[maxStages];
        const int count = design.design(current, next);
        for (int s = 0; s < count; ++s) {
            if (s >= cascade.count) {
                // A section that joins the cascade (the order rose) starts silent.
                for (auto& channel : state[s]) channel = SectionState{};
            } else if (next[s].g < cascade.stages[s].g) {
                const double ratio = next[s].g / cascade.stages[s].g;
                for (auto& channel : state[s]) channel.followFallingFrequency(ratio);
            }
            cascade.stages[s] = next[s];
        }
        cascade.count = count;
    }

    void processFrame(double* const* channels, int i) {
        for (int c = 0; c < Channels; ++c) {
            double x = channels[c][i];
            for (int s = 0; s < cascade.count; ++s) x = state[s][c].process(x, cascade.stages[s]);
            channels[c][i] = x;
        }
    }

    // Section by section over the whole block, all channels in one loop so
    // that their independent recursions overlap.
    void processBlock(double* const* channels, int from, int to) {
        for (int s = 0; s < cascade.count; ++s) {
            const Section coefficients = cascade.stages[s];
            SectionState local[Channels];
            std::copy(state[s], state[s] + Channels, local);
            double* data[Channels];
            for (int c = 0; c < Channels; ++c) data[c] = channels[c];
            // The section's kind chosen once per block, not per sample.
            auto run = [&](auto step) {
                for (int i = from; i < to; ++i) {
                    for (int c = 0; c < Channels; ++c) data[c][i] = step(local[c], data[c][i]);
                }
            };
            if (coefficients.firstOrder) {
                run([&](SectionState& st, double x) { return st.processFirstOrder(x, coefficients); });
            } else {
                run([&](SectionState& st, double x) { return st.processSecondOrder(x, coefficients); });
            }
            std::copy(local, local + Channels, state[s]);
        }
    }

    DesignClass design;
    Cascade<maxStages> cascade;
    SectionState state[maxStages][Channels];
    Params target;   // last set handed over
    Params start;    // where the glide in progress began
    Params current;  // the design in use
    int transition;
    double inverseTransition;
    int elapsed = 0;
    bool gliding = false;
    bool configured = false;
};

}  // namespace Dsp
