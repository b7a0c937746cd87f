#pragma once
// Placeholder smoothed filter: keeps the parameter set, passes audio through.
#include "platform/dsp/Designs.h"

namespace Dsp {

template <class DesignClass, int Channels, class StateType = DirectFormII>
class SmoothedFilterDesign final : public Filter {
public:
    explicit SmoothedFilterDesign(int transitionSamples) : transition(transitionSamples) {
        params = getDefaultParams();
    }
    int getNumParams() const override { return DesignClass::traits().count; }
    ParamInfo getParamInfo(int index) const override { return DesignClass::traits().infos[index]; }
    Params getDefaultParams() const override {
        Params p;
        auto t = DesignClass::traits();
        for (int i = 0; i < t.count; ++i) p[i] = t.infos[i].defaultValue;
        return p;
    }
    const Params& getParams() const override { return params; }
    void setParams(const Params& parameters) override { params = parameters; }
    void reset() override {}
    void process(int, double* const*) override {}

private:
    int transition;
    Params params;
};

}  // namespace Dsp
