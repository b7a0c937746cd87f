#include "filters/FilterUnit.h"

#include <cmath>
#include <cstring>

namespace Graumholt {
namespace {
const char* const kRbjNames[] = {"RBJ-LP", "RBJ-HP", "RBJ-BP", "RBJ-BS"};
const char* const kChebyshevNames[] = {"HP 12dB", "HP 24dB", "LP 12dB", "LP 24dB"};
int indexOfName(const char* const* names, const char* text) {
    if (text == nullptr) return 0;
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(names[i], text) == 0) return i;
    }
    return 0;
}
}  // namespace

FilterUnit::FilterUnit() = default;
FilterUnit::~FilterUnit() = default;
void FilterUnit::setSampleRate(double hz) { sampleRate = hz; }
void FilterUnit::setCutoff(double v) { cutoff = v; }
void FilterUnit::setResonance(double v) { resonance = v; }
void FilterUnit::ensureCapacity(int n) {
    if (n > capacity) capacity = n;
}
void FilterUnit::resetState() {}
void FilterUnit::process(double*, double*, int) {}
double FilterUnit::cutoffHz() const { return 2000.0; }
int FilterUnit::modeIndex(double v) {
    double k = std::floor(3.0 * v + 0.5);
    return k >= 0.0 && k <= 3.0 ? static_cast<int>(k) : -1;
}
const char* FilterUnit::rbjModeName(double v) {
    int k = modeIndex(v);
    return k < 0 ? "" : kRbjNames[k];
}
const char* FilterUnit::chebyshevModeName(double v) {
    int k = modeIndex(v);
    return k < 0 ? "" : kChebyshevNames[k];
}
int FilterUnit::rbjModeFromName(const char* text) { return indexOfName(kRbjNames, text); }
int FilterUnit::chebyshevModeFromName(const char* text) { return indexOfName(kChebyshevNames, text); }
}  // namespace Graumholt
