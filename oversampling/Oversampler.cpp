#include "oversampling/Oversampler.h"

#include <new>

namespace oversampling {
namespace {

constexpr double kDesignRate = 44100.0;
constexpr double kBandEdge = 20000.0;

int stepsFor(int factor) {
    int steps = 0;
    while ((1 << steps) < factor && steps < Oversampler::kMaxSteps) ++steps;
    return steps;
}

}  // namespace

HalfBandCoefficients Oversampler::stepDesign(int step) {
    const double stepRate = kDesignRate * double(2 << step);  // the rate the step's filter runs at
    // A step above the first passes to kBandEdge and stops from its lower
    // rate's Nyquist frequency plus the rest of the way to kBandEdge's image,
    // a transition of 1/2 - 2 kBandEdge / stepRate: what it folds lands far
    // above the band, where the steps below it stop it.
    if (step > 0) return designHalfBand(kCoefficientCounts[step], 0.5 - 2.0 * kBandEdge / stepRate);
    // The first step's transition is half as wide, 21.0 to 23.1 kHz around
    // the host's Nyquist frequency: what it folds lands above 21.0 kHz,
    // where the guard low-pass stops it (the pair leaves every fold-back
    // 95 dB down; a transition from 20 kHz would fold 23.3-24.0 kHz onto
    // 20.1-20.8 kHz, the guard's own transition, only 81 dB down).
    return designHalfBand(kCoefficientCounts[step], 0.25 - kBandEdge / stepRate);
}

template <class Visit>
void Oversampler::withStep(int s, Visit visit) {
    switch (s) {
        case 0: visit(step0); break;
        case 1: visit(step1); break;
        case 2: visit(step2); break;
        default: visit(step3); break;
    }
}

Oversampler::Oversampler(bool guarded) : guarded(guarded) {
    for (int s = 0; s < kMaxSteps; ++s) {
        const HalfBandCoefficients design = stepDesign(s);
        withStep(s, [&](auto& step) {
            step.up.configure(design);
            step.down.configure(design);
        });
    }
}

int Oversampler::effectiveFactor(int requested, double hostRate) {
    if (requested != 1 && requested != 2 && requested != 4 && requested != 8 && requested != 16) return 1;
    int factor = requested;
    while (factor > 1 && hostRate * factor > kMaxInternalRate) factor /= 2;
    return factor;
}

double Oversampler::exactLatency(int factor, bool guarded) {
    if (factor <= 1) return 0.0;
    double latency = guarded ? GuardLowPass::delayAtZeroHz() : 0.0;
    for (int s = 0; s < stepsFor(factor); ++s) {
        // Up and down each delay by the filter's delay at the step's rate.
        latency += 2.0 * stepDesign(s).delayAtZeroHz() / double(2 << s);
    }
    return latency;
}

bool Oversampler::reserve(int frames) {
    if (frames <= capacityFrames) return true;
    try {
        std::unique_ptr<double[]> newTop[2], newScratch[2];
        for (int c = 0; c < 2; ++c) {
            newTop[c] = std::make_unique<double[]>(static_cast<std::size_t>(frames) * kMaxFactor);
            newScratch[c] = std::make_unique<double[]>(static_cast<std::size_t>(frames) * kMaxFactor / 2);
        }
        for (int c = 0; c < 2; ++c) {
            top[c] = std::move(newTop[c]);
            scratch[c] = std::move(newScratch[c]);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacityFrames = frames;
    return true;
}

void Oversampler::setFactor(int factor) {
    steps = capacityFrames > 0 ? stepsFor(factor) : 0;
    for (int s = 0; s < kMaxSteps; ++s) {
        withStep(s, [](auto& step) {
            step.up.clear();
            step.down.clear();
        });
    }
    guard.clear();
}

void Oversampler::up(const double* left, const double* right, int n) {
    // Steps alternate between the two buffers so that the last lands in `top`.
    const double* inLeft = left;
    const double* inRight = right;
    for (int s = 0; s < steps; ++s) {
        const bool intoTop = (steps - 1 - s) % 2 == 0;
        double* outLeft = intoTop ? top[0].get() : scratch[0].get();
        double* outRight = intoTop ? top[1].get() : scratch[1].get();
        withStep(s, [&](auto& step) { step.up.process(inLeft, inRight, outLeft, outRight, n << s); });
        inLeft = outLeft;
        inRight = outRight;
    }
}

void Oversampler::down(double* left, double* right, int n) {
    if (steps == 0) return;
    double* highLeft = top[0].get();
    double* highRight = top[1].get();
    for (int s = steps - 1; s > 0; --s) {
        withStep(s, [&](auto& step) { step.down.process(highLeft, highRight, highLeft, highRight, n << s); });
    }
    step0.down.process(highLeft, highRight, left, right, n);
    if (guarded) guard.process(left, right, n);
}

}  // namespace oversampling
