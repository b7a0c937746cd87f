#pragma once
// One sample of a general glide (one whose section shape may change, such as
// an order that steps): the whole design of the sample's glide position, and
// what it does to each section's memories before the sample runs. A section
// that joins the cascade (the order rose) starts silent; one whose pole
// frequency fell has its memories follow it (StateVariableSection.h).
#include "dsp/Section.h"
#include "dsp/StateVariableSection.h"

namespace Dsp {

template <int MaxStages>
struct DesignedGlideStep {
    enum class Follow : unsigned char { keep, clear, scale };

    Section stages[MaxStages];
    double ratio[MaxStages];  // the fall of the pole frequency, for Follow::scale
    Follow follow[MaxStages];
    int count = 0;

    // What this sample does to each section, after the sections `previous`.
    void compareWith(const Section* previous, int previousCount) {
        for (int s = 0; s < count; ++s) {
            if (s >= previousCount) {
                follow[s] = Follow::clear;
            } else if (stages[s].g < previous[s].g) {
                follow[s] = Follow::scale;
                ratio[s] = stages[s].g / previous[s].g;
            } else {
                follow[s] = Follow::keep;
            }
        }
    }

    // Section s's memories, before this sample.
    template <class Value>
    void followIn(SectionMemoryOf<Value>& memory, int s) const {
        if (follow[s] == Follow::clear) {
            memory = SectionMemoryOf<Value>{};
        } else if (follow[s] == Follow::scale) {
            memory.followFallingFrequency(ratio[s]);
        }
    }

    // Every section's memories (Lanes channels each), before this sample.
    template <class Value, int Lanes>
    void followIn(SectionMemoryOf<Value> (&memories)[MaxStages][Lanes]) const {
        for (int s = 0; s < count; ++s) {
            for (auto& lane : memories[s]) followIn(lane, s);
        }
    }
};

}  // namespace Dsp
