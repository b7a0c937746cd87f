#pragma once
#include <memory>

#include "filters/SteadyEqualizerBands.h"
#include "dsp/Dsp.h"
#include "dsp/StereoCascade.h"

namespace Graumholt {

// Three-band equalizer: adds low-, band- and high-passed copies of the
// signal, each weighted by its amount.
class Equalizer {
public:
    Equalizer(double lowHz = 440.0, double midHz = 1000.0, double highHz = 2777.0);
    virtual ~Equalizer();
    Equalizer(const Equalizer&) = delete;
    Equalizer& operator=(const Equalizer&) = delete;

    struct Band {
        double frequency;
        std::unique_ptr<Dsp::Filter> filter;
        Dsp::Params parameters;  // the set last handed to the filter
    };
    static constexpr int numBands = 3;
    // The sections of each band's design at the bands' order 2: a low- or
    // high-pass is one section, a band-pass two. The one-pass loops are
    // compiled for these counts (and 0, a muted band) only; a band of any
    // other count takes the bands' own passes.
    static constexpr int bandSections[numBands] = {1, 2, 1};

    // Suspended: designs the bands for the rate and grows the work buffers (may allocate).
    void prepare(double rate, int maxBlock) {
        setSampleRate(rate);
        ensureCapacity(maxBlock);
    }
    // Audio thread (between blocks): clears the band filters' state.
    void reset() noexcept { resetState(); }
    // Audio thread: adds the weighted bands to the block; longer blocks than
    // the capacity pass unchanged.
    void process(double* left, double* right, int n) noexcept;
    // Audio thread: when every band that runs is steady this block and n fits
    // the capacity, calls f(bands) with a SteadyEqualizerBands for the
    // caller's own frame loop (the same samples as process()), keeps the
    // memories the loop left, and returns true; else returns false and does
    // nothing.
    template <class F>
    bool withSteadyBands(int n, F&& f) noexcept {
        if (n > capacity_ || n <= 0) return false;
        Dsp::StereoCascadeView views[numBands];
        int counts[numBands];
        if (!steadyBandViews(views, counts)) return false;
        bool done = false;
        Dsp::withCountOf<bandSections[0]>(counts[0], [&](auto low) {
            Dsp::withCountOf<bandSections[1]>(counts[1], [&](auto mid) {
                Dsp::withCountOf<bandSections[2]>(counts[2], [&](auto high) {
                    SteadyEqualizerBands<low(), mid(), high()> bands(views, gains_);
                    f(bands);
                    bands.writeBack();
                    done = true;
                });
            });
        });
        return done;
    }

    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: the band designs at a new rate.
    void setSampleRate(double hz);
    // Suspended: grows the work buffers to n frames (never shrinks).
    void ensureCapacity(int n);
    // Audio thread (between blocks): as reset().
    void resetState();
    // Audio thread (before the first block): every band filter takes its last
    // parameters at once, without a glide.
    void jumpToTargets() noexcept;
    // Audio thread (between blocks): the amount of band 0 (low), 1 (mid) or 2 (high).
    void setGain(int band, double v) { gains_[band] = v; }

    // Read-only views for tests (any thread that knows no setting changes).
    const Band& band(int i) const { return bands_[i]; }
    double sampleRate() const { return sampleRate_; }
    int capacity() const { return capacity_; }
    double gain(int band) const { return gains_[band]; }

private:
    Band bands_[numBands];
    double sampleRate_ = 44100.0;
    int capacity_ = 128;
    double gains_[numBands] = {0.0, 0.0, 0.0};
    // low left, low right, mid left, mid right, high left, high right
    std::unique_ptr<double[]> buffers_[2 * numBands];

    void allocateBuffers();
    // Audio thread: the views of the bands that run (a count of 0 for a band
    // at gain 0); false when one of them glides or has another shape.
    bool steadyBandViews(Dsp::StereoCascadeView (&views)[numBands], int (&counts)[numBands]) noexcept;
};

}  // namespace Graumholt
