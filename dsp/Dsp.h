#pragma once
// Our filter-design kit: smoothed multi-channel filters over the published
// Butterworth, Chebyshev type I and RBJ cookbook designs.
#include <cmath>
#include <complex>

namespace Dsp {

constexpr int maxParameters = 8;

enum ParamID : int {
    idSampleRate = 0,
    idFrequency = 1,
    idQ = 2,
    idBandwidth = 3,
    idBandwidthHz = 4,
    idOrder = 7,
    idRippleDb = 8,
};

struct Params {
    double value[maxParameters] = {};
    double& operator[](int index) { return value[index]; }
    const double& operator[](int index) const { return value[index]; }
};

// Description of one design parameter: identity, label, default and the
// normalised (0..1) mapping a control uses.
struct ParamInfo {
    int id;
    const char* label;
    const char* name;
    double defaultValue;
    double toControlValue(double nativeValue) const;
    double toNativeValue(double controlValue) const;
};

// Just below Nyquist: 0.4999 * 44100 = 22045.6 Hz still holds the whole
// cut-off range, while the bilinear prewarp tan(pi f / fs) stays finite.
constexpr double nyquistMargin = 0.4999;
constexpr double frequencyFloor = 1e-5;  // relative to the sample rate

// std::fmin(std::fmax(x, low), high) for low <= high, a NaN reading as low,
// without the library calls (a glide limits its values on every sample).
inline double limitValue(double x, double low, double high) { return x > low ? (x < high ? x : high) : low; }

// A usable sample rate: non-positive and non-finite values read as 44100 Hz.
inline double sanitizeSampleRate(double hz) { return hz > 0.0 && std::isfinite(hz) ? hz : 44100.0; }
// The highest frequency a design is given at this sample rate. Just below
// half the rate, so that the bilinear designs stay stable at low host rates,
// yet above 22040 Hz (the top of the cut-off range) from 44100 Hz upwards.
inline double highestFrequency(double sampleRate) { return nyquistMargin * sanitizeSampleRate(sampleRate); }
// The frequency a design actually uses: limited to highestFrequency() and
// to a small positive floor.
inline double limitFrequency(double hz, double sampleRate) {
    const double rate = sanitizeSampleRate(sampleRate);
    return limitValue(hz, frequencyFloor * rate, nyquistMargin * rate);
}

struct StereoCascadeView;
struct StereoGlideView;

class Filter {
public:
    virtual ~Filter() = default;
    virtual int getNumParams() const = 0;
    virtual ParamInfo getParamInfo(int index) const = 0;
    virtual Params getDefaultParams() const = 0;
    // The set last handed over (the target of a glide in progress).
    virtual const Params& getParams() const = 0;
    double getParam(int index) const { return getParams()[index]; }
    // Position of the parameter with this identifier, searched from the last
    // parameter down; -1 when the design has none.
    int findParamId(int paramId) const;
    // Replaces the whole set: the first set applies at once, every later one
    // is reached by a linear glide over the transition length.
    virtual void setParams(const Params& parameters) = 0;
    // Ends a glide in progress at once: the next sample runs on the last set
    // handed over. For settings made before any sound (construction), which
    // have nothing to glide from.
    virtual void jumpToTarget() = 0;
    // Clears the delay memories; parameters and a glide in progress stay.
    virtual void reset() = 0;
    virtual void process(int numSamples, double* const* arrayOfChannels) = 0;
    // For a two-channel filter that is not gliding: where its sections and
    // memories are, so a unit may run it inside its own loop for the next
    // block (StereoCascade.h) instead of calling process(). False otherwise.
    virtual bool steadyStereoView(StereoCascadeView&) { return false; }
    // For a two-channel filter in a glide that keeps the shape of its
    // sections: how many frames its next run of glide frames takes, at most
    // `limit`, so a unit may run them inside its own loop (GlideCascade.h)
    // instead of calling process(). 0 otherwise.
    virtual int stereoGlideRun(int /*limit*/) { return 0; }
    // The coefficient track and memories of the next n frames of the run (n at most what
    // stereoGlideRun() gave); the caller runs them, writes the memories
    // back, then calls endStereoGlideRun(n), which moves the glide on.
    virtual void beginStereoGlideRun(int /*n*/, StereoGlideView&) {}
    virtual void endStereoGlideRun(int /*n*/) {}
    // Complex response of the design now in use (mid-glide: the design of
    // the last processed sample) at a frequency in cycles per sample.
    virtual std::complex<double> response(double normalizedFrequency) const = 0;
};

}  // namespace Dsp
