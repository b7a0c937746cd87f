#include "engine/DumpExpandStage.h"

#include <cmath>
#include <cstring>
#include <new>

#include "filters/WorkBuffers.h"
#include "platform/dsp/SmoothedFilterDesign.h"
#include "engine/ParameterTable.h"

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

bool DumpExpandStage::prepare(double sampleRate, int maxBlock) {
    if (!ensureCapacity(maxBlock)) {
        return false;
    }
    setSampleRate(sampleRate);
    return true;
}

void DumpExpandStage::setSampleRate(double hz) {
    setDesignParameter(*expandHighPass, expandHighPassParams, Dsp::idSampleRate, hz);
    setDesignParameter(*dumpLowPass, dumpLowPassParams, Dsp::idSampleRate, hz);
}

bool DumpExpandStage::ensureCapacity(int maxBlock) {
    if (maxBlock <= bufferCapacity) {
        return true;
    }
    try {
        adoptWorkBuffers(buffers, allocateWorkBuffers(buffers, maxBlock));
    } catch (const std::bad_alloc&) {
        return false;
    }
    bufferCapacity = maxBlock;
    return true;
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
    if (n > bufferCapacity || n <= 0) {
        return;
    }
    double* copies[2] = {buffers[0].get(), buffers[1].get()};
    std::memcpy(copies[0], left, sizeof(double) * static_cast<std::size_t>(n));
    std::memcpy(copies[1], right, sizeof(double) * static_cast<std::size_t>(n));
    (knob >= 0.5 ? expandHighPass : dumpLowPass)->process(n, copies);
    std::memcpy(left, copies[0], sizeof(double) * static_cast<std::size_t>(n));
    std::memcpy(right, copies[1], sizeof(double) * static_cast<std::size_t>(n));
}

void DumpExpandStage::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kDumpExpand: setDumpExpand(v); break;
        default: break;
    }
}

}  // namespace Graumholt
