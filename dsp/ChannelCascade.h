#pragma once
// A filter's cascade over a block of channel arrays: each channel on its own
// (Value double, one lane per channel) or both channels of a stereo frame in
// one register (Value StereoVector, one lane). Three ways through it, all on
// the one section kernel (StateVariableSection.h):
//   frame()       one frame through sections of any kinds
//   designedGlide() a general glide's frames, each on its own whole design
//   steadyBlock() a block through sections that stay put, two frames per step
//   glideRun()    a run of glide frames through a coefficient track
//                 (GlideCascade.h)
// steadyBlock() and glideRun() take the cascade's shape (second-order
// sections, then at most one first-order one) as template arguments, so the
// memories stay in registers over the block; a shape outside that takes
// frame() sample by sample.
#include <cstddef>
#include <type_traits>

#include "dsp/CoefficientTrack.h"
#include "dsp/DesignedGlideStep.h"
#include "dsp/GlideCascade.h"
#include "dsp/StateVariableSection.h"
#include "dsp/WithConstant.h"

namespace Dsp {

template <class Value, int Lanes, int MaxStages>
struct ChannelCascade {
    static constexpr bool stereo = std::is_same_v<Value, StereoVector>;
    using Memory = SectionMemoryOf<Value>;
    using Memories = Memory[MaxStages][Lanes];
    using Step = SectionStepOf<Value>;

    static Value loadFrame(double* const* channels, int lane, int i) {
        if constexpr (stereo) {
            return StereoVector::load(channels[0], channels[1], static_cast<std::size_t>(i));
        } else {
            return channels[lane][i];
        }
    }

    static void storeFrame(Value y, double* const* channels, int lane, int i) {
        if constexpr (stereo) {
            y.store(channels[0], channels[1], static_cast<std::size_t>(i));
        } else {
            channels[lane][i] = y;
        }
    }

    // Frame i through `count` sections of any kinds.
    static void frame(Memories& state, double* const* channels, int i, const Section* stages, int count) {
        for (int lane = 0; lane < Lanes; ++lane) {
            Value x = loadFrame(channels, lane, i);
            for (int s = 0; s < count; ++s) x = sectionStep(state[s][lane], x, stages[s]);
            storeFrame(x, channels, lane, i);
        }
    }

    // Frames from .. to - 1 through sections that stay put. Sample by sample
    // through the whole cascade: each section's recursion depends only on
    // its own memories, so the sections of one sample overlap with each
    // other and with the next sample, where running them one after another
    // over the block would wait on one recursion at a time.
    static void steadyBlock(Memories& state, const Section* stages, int count, double* const* channels, int from,
                            int to) {
        const bool lastFirstOrder = stages[count - 1].firstOrder;
        const int secondOrders = lastFirstOrder ? count - 1 : count;
        for (int s = 0; s < secondOrders; ++s) {
            if (stages[s].firstOrder) return anyShape(state, stages, count, channels, from, to);
        }
        const bool done = withConstant<0, MaxStages>(secondOrders, [&](auto fixed) {
            if constexpr (fixed() < MaxStages) {
                if (lastFirstOrder) return steadyShape<fixed(), true>(state, stages, channels, from, to);
            }
            steadyShape<fixed(), false>(state, stages, channels, from, to);
        });
        if (!done) anyShape(state, stages, count, channels, from, to);
    }

    // n frames from `from` of a glide run on `track`, whose shape is `form`.
    static void glideRun(Memories& state, const CoefficientTrack<MaxStages>& track, const GlideShape& form,
                         double* const* channels, int from, int n) {
        withConstant<0, MaxStages>(form.count - (form.lastFirstOrder ? 1 : 0), [&](auto secondOrders) {
            withFlag(form.lastFirstOrder, [&](auto firstOrder) {
                if constexpr (!firstOrder() || secondOrders() < MaxStages) {
                    withFlag(form.falls, [&](auto falls) {
                        withFlag(form.steadyWeights, [&](auto steadyWeights) {
                            glideFrames<secondOrders(), firstOrder(), falls(), steadyWeights()>(state, track,
                                                                                                channels, from, n);
                        });
                    });
                }
            });
        });
    }

    // n frames from `from` of a general glide, frame j on steps[j]: the
    // memories follow the step, then the frame runs through its sections.
    static void designedGlide(Memories& state, const DesignedGlideStep<MaxStages>* steps, int n,
                              double* const* channels, int from) {
        if (designedGlideOfOneShape(state, steps, n, channels, from)) return;
        for (int j = 0; j < n; ++j) {
            steps[j].followIn(state);
            frame(state, channels, from + j, steps[j].stages, steps[j].count);
        }
    }

private:
    // A general glide's frames whose every sample has the same count of
    // second-order sections (all but the samples where the order steps),
    // that count a template argument, so the memories stay in registers.
    // False, doing nothing, for any other run.
    static bool designedGlideOfOneShape(Memories& state, const DesignedGlideStep<MaxStages>* steps, int n,
                                        double* const* channels, int from) {
        if constexpr (stereo) {
            const int count = steps[0].count;
            for (int j = 0; j < n; ++j) {
                if (steps[j].count != count) return false;
                for (int s = 0; s < count; ++s) {
                    if (steps[j].stages[s].firstOrder) return false;
                }
            }
            return withConstant<1, MaxStages>(count, [&](auto fixed) {
                constexpr int Count = fixed();
                Memory m[Count];
                for (int s = 0; s < Count; ++s) m[s] = state[s][0];
                for (int j = 0; j < n; ++j) {
                    for (int s = 0; s < Count; ++s) steps[j].followIn(m[s], s);
                    Value x = loadFrame(channels, 0, from + j);
                    for (int s = 0; s < Count; ++s) x = secondOrderStep(m[s], x, Step(steps[j].stages[s]));
                    storeFrame(x, channels, 0, from + j);
                }
                for (int s = 0; s < Count; ++s) state[s][0] = m[s];
            });
        } else {
            return false;
        }
    }

    // The steady block at a shape known when compiling: two frames per step
    // from `from` (as SteadyCascade's callers take a block), an odd one last.
    template <int SecondOrders, bool FirstOrder>
    static void steadyShape(Memories& state, const Section* stages, double* const* channels, int from, int to) {
        constexpr int count = SecondOrders + (FirstOrder ? 1 : 0);
        if constexpr (count > 0) {
            for (int lane = 0; lane < Lanes; ++lane) {
                SectionPairStepOf<Value> c[SecondOrders > 0 ? SecondOrders : 1];
                const Step last = FirstOrder ? Step(stages[count - 1]) : Step();
                Memory m[count];
                for (int s = 0; s < count; ++s) {
                    if (s < SecondOrders) c[s] = SectionPairStepOf<Value>(stages[s]);
                    m[s] = state[s][lane];
                }
                int i = from;
                for (; i + 1 < to; i += 2) {
                    Value x0 = loadFrame(channels, lane, i);
                    Value x1 = loadFrame(channels, lane, i + 1);
                    for (int s = 0; s < SecondOrders; ++s) secondOrderPairStep(m[s], x0, x1, c[s]);
                    if constexpr (FirstOrder) {
                        x0 = firstOrderStep(m[SecondOrders], x0, last);
                        x1 = firstOrderStep(m[SecondOrders], x1, last);
                    }
                    storeFrame(x0, channels, lane, i);
                    storeFrame(x1, channels, lane, i + 1);
                }
                if (i < to) {
                    Value x = loadFrame(channels, lane, i);
                    for (int s = 0; s < SecondOrders; ++s) x = secondOrderStep(m[s], x, c[s].one);
                    if constexpr (FirstOrder) x = firstOrderStep(m[SecondOrders], x, last);
                    storeFrame(x, channels, lane, i);
                }
                for (int s = 0; s < count; ++s) state[s][lane] = m[s];
            }
        }
    }

    // Any other mix of section kinds (no design makes one today).
    static void anyShape(Memories& state, const Section* stages, int count, double* const* channels, int from,
                         int to) {
        for (int i = from; i < to; ++i) frame(state, channels, i, stages, count);
    }

    // n frames of a glide through sections that keep their shape, each
    // frame on its own entry of the track.
    template <int SecondOrders, bool FirstOrder, bool Falls, bool SteadyWeights>
    static void glideFrames(Memories& state, const CoefficientTrack<MaxStages>& track, double* const* channels,
                            int from, int n) {
        if constexpr (SecondOrders + (FirstOrder ? 1 : 0) > 0) {
            for (int lane = 0; lane < Lanes; ++lane) {
                GlideCascade<Value, SecondOrders, FirstOrder, Falls, SteadyWeights> sections(
                    CoefficientTrackView(track), &state[0][lane], Lanes);
                for (int j = 0; j < n; ++j) {
                    storeFrame(sections(loadFrame(channels, lane, from + j), j), channels, lane, from + j);
                }
                sections.writeBack();
            }
        }
    }
};

}  // namespace Dsp
