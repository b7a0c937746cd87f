#pragma once

namespace Graumholt {

// The resonant filter stage: an RBJ bank and a Chebyshev type I bank, the
// selected filter of each run on its own copy and crossfaded by `mix`.
class FilterUnit {
public:
    FilterUnit();
    virtual ~FilterUnit();
    FilterUnit(const FilterUnit&) = delete;
    FilterUnit& operator=(const FilterUnit&) = delete;

    double sampleRate = 44100.0;
    int capacity = 128;
    bool bypassed = false;
    double cutoff = 1.0;
    double resonance = 0.0;
    double rbjMode = 0.0;
    double chebyshevMode = 0.0;
    double mix = 1.0;

    void setSampleRate(double hz);
    void setCutoff(double v);
    void setResonance(double v);
    void ensureCapacity(int n);
    void resetState();
    void process(double* left, double* right, int n);
    double cutoffHz() const;

    // Selector index floor(3v + 0.5), or -1 outside 0..3.
    static int modeIndex(double v);
    static const char* rbjModeName(double v);
    static const char* chebyshevModeName(double v);
    static int rbjModeFromName(const char* text);
    static int chebyshevModeFromName(const char* text);
};

}  // namespace Graumholt
