#include "filters/DumpExpandStage.h"

#include <cmath>

#include "dsp/SmoothedFilterDesign.h"
#include "parameters/ParameterTable.h"

namespace Graumholt {

namespace {
using DumpLowPassDesign = Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::LowPass<4>, 2>;
using ExpandHighPassDesign = Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::HighPass<4>, 2>;

// Sets one design parameter, found by identifier, in a copy of the filter's
// current set and hands the whole copy over.
void setDesignParameter(Dsp::Filter& filter, Dsp::Params& copy, int paramId, double nativeValue) {
    int position = filter.findParamId(paramId);
    copy = filter.getParams();
    if (position >= 0) {
        copy[position] = nativeValue;
    }
    filter.setParams(copy);
}
}  // namespace

DumpExpandStage::DumpExpandStage()
    : dumpLowPass(std::make_unique<DumpLowPassDesign>(kTransition)),
      expandHighPass(std::make_unique<ExpandHighPassDesign>(kTransition)) {
    for (auto [filter, copy, fc] : {std::tuple{expandHighPass.get(), &expandHighPassParams, 4000.0},
                                    std::tuple{dumpLowPass.get(), &dumpLowPassParams, 100.0}}) {
        *copy = filter->getDefaultParams();
        int order = filter->findParamId(Dsp::idOrder);
        int frequency = filter->findParamId(Dsp::idFrequency);
        if (order >= 0) (*copy)[order] = 2.0;
        if (frequency >= 0) (*copy)[frequency] = fc;
        filter->setParams(*copy);
    }
}

DumpExpandStage::~DumpExpandStage() = default;

void DumpExpandStage::prepare(double sampleRate, int frames) {
    setMaxBlock(frames);
    setSampleRate(sampleRate);
}

void DumpExpandStage::setSampleRate(double hz) {
    setDesignParameter(*expandHighPass, expandHighPassParams, Dsp::idSampleRate, hz);
    setDesignParameter(*dumpLowPass, dumpLowPassParams, Dsp::idSampleRate, hz);
}

void DumpExpandStage::setMaxBlock(int frames) noexcept {
    if (frames > maxBlock) maxBlock = frames;
}

void DumpExpandStage::jumpToTarget() noexcept {
    dumpLowPass->jumpToTarget();
    expandHighPass->jumpToTarget();
}

void DumpExpandStage::reset() noexcept {
    dumpLowPass->reset();
    expandHighPass->reset();
}

void DumpExpandStage::setDumpExpand(double value) noexcept {
    knob = value;
    auto retune = [](Dsp::Filter& filter, Dsp::Params& copy, double c) {
        c = std::fmin(1.0, std::fmax(0.0, c));
        int position = filter.findParamId(Dsp::idFrequency);
        if (position < 0) {
            return;
        }
        setDesignParameter(filter, copy, Dsp::idFrequency, filter.getParamInfo(position).toNativeValue(c));
    };
    retune(*expandHighPass, expandHighPassParams, 2.0 * (value - 0.5));
    retune(*dumpLowPass, dumpLowPassParams, 2.0 * value);
}

void DumpExpandStage::process(double* left, double* right, int n) noexcept {
    if (n > maxBlock || n <= 0) {
        return;
    }
    double* const channels[2] = {left, right};
    running().process(n, channels);
}

void DumpExpandStage::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kDumpExpand: setDumpExpand(v); break;
        default: break;
    }
}

}  // namespace Graumholt
