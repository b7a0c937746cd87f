#pragma once
// The designs of the kit. Each one names its parameters (in its own order)
// and turns a parameter set into analog sections (Section.h):
//   static constexpr int maxStages, numParams;
//   static const ParamInfo& paramInfo(int index);
//   int design(const Params&, Section* sections);  // returns the count
// Every frequency is limited to just below Nyquist (limitFrequency), and the
// order, a continuous parameter while it glides, is rounded half up and
// limited to 1..MaxOrder.
#include "dsp/AnalogPrototype.h"
#include "dsp/ChebyshevRippleGlide.h"
#include "dsp/Dsp.h"
#include "dsp/CoefficientTrack.h"
#include "dsp/StereoVector.h"

namespace Dsp {

namespace detail {
extern const ParamInfo sampleRateInfo;
extern const ParamInfo frequencyInfo;
extern const ParamInfo qInfo;
extern const ParamInfo bandwidthInfo;
extern const ParamInfo bandwidthHzInfo;
extern const ParamInfo orderInfo;
extern const ParamInfo rippleInfo;

int roundOrder(double order, int maxOrder);
// Limits keep every design finite and stable for any input; the control
// ranges (Q 1/16..16, ripple 0.001..12 dB) lie well inside them.
inline double limitQ(double q) { return limitValue(q, 1e-3, 1e3); }
inline double limitRipple(double rippleDb) { return limitValue(rippleDb, lowestRippleDb, highestRippleDb); }
double limitBandwidthHz(double hz, double sampleRate);

// design() and cutoffAngle() of a design with one prewarped cut-off, its
// parameter `FrequencyIndex`; the design supplies
//   int designWarped(const Params&, double prewarped, Section*).
// A glide takes the tan() of many cut-off angles at once (prewarp() is the
// tan of cutoffAngle()) and hands each to designWarped().
// designWarped() must be linear in the prewarp: every section's g is the
// prewarp times a factor of the design (its g at a prewarp of 1), and
// nothing else in a section depends on the prewarp. A glide of the cut-off
// alone then only moves g (Section::withFrequencyTimes).
//
// A design may also take a glide of its resonance alone (Q, "BW" or ripple,
// parameter `resonanceIndex`; the caller makes sure nothing else moves):
//   GlideShape beginResonanceGlide(const Params& from, const Params& to, const GlideLine&);
//   void resonanceTrack(int first, int n, CoefficientTrack<maxStages>&);
// the coefficient track of glide samples first .. first + n - 1 (1-based, within one group).
template <class Derived, int FrequencyIndex>
class OneCutoffDesign {
public:
    static constexpr int frequencyIndex = FrequencyIndex;

    int design(const Params& p, Section* out) {
        const double rate = sanitizeSampleRate(p[0]);
        return static_cast<Derived&>(*this).designWarped(p, warp(limitFrequency(p[FrequencyIndex], rate), rate), out);
    }

    static double cutoffAngle(const Params& p) {
        const double rate = sanitizeSampleRate(p[0]);
        return prewarpAngle(limitFrequency(p[FrequencyIndex], rate), rate);
    }

    // The prewarp design() takes for these parameters, without the memo.
    static double prewarped(const Params& p) {
        const double rate = sanitizeSampleRate(p[0]);
        return prewarp(limitFrequency(p[FrequencyIndex], rate), rate);
    }

private:
    PrewarpMemo warp;
};

// Butterworth or Chebyshev low-/high-pass: "Fs", "Order", "Fc" [, "Ripple"].
enum class Family { butterworth, chebyshevI };
enum class Pass { low, high };

template <Family F, Pass P, int MaxOrder>
class PassDesign : public OneCutoffDesign<PassDesign<F, P, MaxOrder>, 2> {
    static_assert(MaxOrder >= 1 && MaxOrder <= AnalogPrototype::maxOrder);

public:
    static constexpr int maxStages = (MaxOrder + 1) / 2;
    static constexpr int numParams = F == Family::chebyshevI ? 4 : 3;
    static constexpr int resonanceIndex = 3;  // "Ripple", Chebyshev only

    static const ParamInfo& paramInfo(int index) {
        static const ParamInfo* const infos[] = {&sampleRateInfo, &orderInfo, &frequencyInfo, &rippleInfo};
        return *infos[index];
    }

    // The design with the cut-off already prewarped: k = tan(cutoffAngle(p)).
    int designWarped(const Params& p, double k, Section* out) {
        const int order = roundOrder(p[1], MaxOrder);
        if constexpr (F == Family::chebyshevI) {
            const double ripple = limitRipple(p[3]);
            if (order != prototype.order || ripple != prototype.rippleDb) prototype.setChebyshevI(order, ripple);
        } else {
            if (order != prototype.order) prototype.setButterworth(order);
        }
        return sections(prototype, k, out);
    }

    // Two consecutive glide samples, the same as two designWarped() calls:
    // a ripple that moves between them gives both prototypes at once.
    void designWarpedPair(const Params& p0, const Params& p1, double k0, double k1, Section* out0, Section* out1,
                          int& count0, int& count1) {
        if constexpr (F == Family::chebyshevI) {
            const int order = roundOrder(p0[1], MaxOrder);
            const double ripple0 = limitRipple(p0[3]);
            const double ripple1 = limitRipple(p1[3]);
            const bool moves = order != prototype.order || ripple0 != prototype.rippleDb;
            if (moves && ripple1 != ripple0 && roundOrder(p1[1], MaxOrder) == order) {
                AnalogPrototype::setChebyshevIPair(ahead, prototype, order, ripple0, ripple1);
                count0 = sections(ahead, k0, out0);
                count1 = sections(prototype, k1, out1);
                return;
            }
        }
        count0 = designWarped(p0, k0, out0);
        count1 = designWarped(p1, k1, out1);
    }

    GlideShape beginResonanceGlide(const Params&, const Params& to, const GlideLine& line)
        requires(F == Family::chebyshevI)
    {
        return rippleGlide.begin(roundOrder(to[1], MaxOrder), P == Pass::low, this->prewarped(to), line);
    }

    void resonanceTrack(int first, int n, CoefficientTrack<maxStages>& track)
        requires(F == Family::chebyshevI)
    {
        rippleGlide.track(first, n, track);
    }

private:
    static int sections(const AnalogPrototype& from, double k, Section* out) {
        return P == Pass::low ? lowPassSections(from, k, out, maxStages) : highPassSections(from, k, out, maxStages);
    }

    AnalogPrototype prototype;
    AnalogPrototype ahead;  // the first of a pair (designWarpedPair)
    ChebyshevRippleGlide rippleGlide;
};

// Band-pass around "Fc" with width "BW" in Hz: the band edges are
// Fc -+ BW/2, each limited to the usable range (0, highestFrequency].
template <Family F, int MaxOrder>
class BandDesign {
    static_assert(MaxOrder >= 1 && MaxOrder <= AnalogPrototype::maxOrder);

public:
    static constexpr int maxStages = MaxOrder;
    static constexpr int numParams = F == Family::chebyshevI ? 5 : 4;

    static const ParamInfo& paramInfo(int index) {
        static const ParamInfo* const infos[] = {&sampleRateInfo, &orderInfo, &frequencyInfo, &bandwidthHzInfo,
                                                 &rippleInfo};
        return *infos[index];
    }

    int design(const Params& p, Section* out) {
        const double rate = sanitizeSampleRate(p[0]);
        const int order = roundOrder(p[1], MaxOrder);
        if constexpr (F == Family::chebyshevI) {
            const double ripple = limitRipple(p[4]);
            if (order != prototype.order || ripple != prototype.rippleDb) prototype.setChebyshevI(order, ripple);
        } else {
            if (order != prototype.order) prototype.setButterworth(order);
        }
        const double centre = limitFrequency(p[2], rate);
        const double halfWidth = 0.5 * limitBandwidthHz(p[3], rate);
        const double low = limitFrequency(centre - halfWidth, rate);
        const double high = limitFrequency(centre + halfWidth, rate);
        return bandPassSections(prototype, low, high, rate, out);
    }

private:
    AnalogPrototype prototype;
};

}  // namespace detail

namespace Butterworth::Design {
template <int MaxOrder>
using LowPass = detail::PassDesign<detail::Family::butterworth, detail::Pass::low, MaxOrder>;
template <int MaxOrder>
using HighPass = detail::PassDesign<detail::Family::butterworth, detail::Pass::high, MaxOrder>;
template <int MaxOrder>
using BandPass = detail::BandDesign<detail::Family::butterworth, MaxOrder>;
}  // namespace Butterworth::Design

namespace ChebyshevI::Design {
template <int MaxOrder>
using LowPass = detail::PassDesign<detail::Family::chebyshevI, detail::Pass::low, MaxOrder>;
template <int MaxOrder>
using HighPass = detail::PassDesign<detail::Family::chebyshevI, detail::Pass::high, MaxOrder>;
// "Fs", "Order", "Fc", "BW" (Hz), "Ripple"; at the centre it has the gain
// the low-pass has at DC.
template <int MaxOrder>
using BandPass = detail::BandDesign<detail::Family::chebyshevI, MaxOrder>;
}  // namespace ChebyshevI::Design

// The Audio EQ Cookbook biquads: "Fs", "Fc" and "Q" (low-/high-pass) or
// "BW" (band-pass with constant skirt gain, notch), where "BW" is used as
// the Q of the cookbook formula.
namespace RBJ::Design {
namespace detail {
enum class Kind { lowPass, highPass, bandPass1, bandStop };

// The numerator high s^2 + band s + low over s^2 + s / Q + 1.
struct Numerator {
    double high, band, low;
};
constexpr Numerator numerator(Kind kind) {
    switch (kind) {
        case Kind::lowPass: return {0.0, 0.0, 1.0};
        case Kind::highPass: return {1.0, 0.0, 0.0};
        case Kind::bandPass1: return {0.0, 1.0, 0.0};  // peak gain Q
        case Kind::bandStop:
        default: return {1.0, 0.0, 1.0};
    }
}

// The section for the prewarped cut-off g and Q (or "BW").
Section cookbook(Kind kind, double g, double q);

template <Kind K>
struct Cookbook : Dsp::detail::OneCutoffDesign<Cookbook<K>, 1> {
    static constexpr int maxStages = 1;
    static constexpr int numParams = 3;

    static const ParamInfo& paramInfo(int index) {
        static const ParamInfo* const infos[] = {
            &Dsp::detail::sampleRateInfo, &Dsp::detail::frequencyInfo,
            K == Kind::lowPass || K == Kind::highPass ? &Dsp::detail::qInfo : &Dsp::detail::bandwidthInfo};
        return *infos[index];
    }

    static constexpr int resonanceIndex = 2;

    int designWarped(const Params& p, double g, Section* out) {
        out[0] = cookbook(K, g, p[2]);
        return 1;
    }

    // A Q glide keeps g: per sample only k = 1 / Q and what follows from it.
    GlideShape beginResonanceGlide(const Params&, const Params& to, const GlideLine& line) {
        glideG = this->prewarped(to);
        qLine = line;
        return {1, false, false};
    }

    void resonanceTrack(int first, int n, CoefficientTrack<1>& track) const {
        constexpr Numerator shape = numerator(K);
        const StereoVector g(glideG);
        const StereoVector high(shape.high);
        for (int j = 0; j < n; j += 2) {
            const double q = Dsp::detail::limitQ(qLine.at(first + j));
            const double nextQ = j + 1 < n ? Dsp::detail::limitQ(qLine.at(first + j + 1)) : q;
            // k = 1 / Q and a1 = 1 / (1 + g (g + k)) = Q / e, e = Q + g (g Q + 1),
            // by one division: that of Q e.
            const StereoVector qs(q, nextQ);
            const StereoVector e = qs + g * (g * qs + StereoVector(1.0));
            const StereoVector inverse = StereoVector(1.0) / (qs * e);
            const StereoVector k = e * inverse;
            const Section::Gains<StereoVector> a = Section::gainsOfA1(g, qs * qs * inverse);
            storeSecondOrderGains(track, 0, j, a.a1, a.a2, a.a3);
            storeOutputWeights(track, 0, j, high, StereoVector(shape.band) - k * high,
                               StereoVector(shape.low - shape.high));
            g.storePair(track.g[0] + j);
        }
        track.last[0] = cookbook(K, glideG, qLine.at(first + n - 1));
    }

private:
    double glideG = 1.0;
    GlideLine qLine;
};
}  // namespace detail

using LowPass = detail::Cookbook<detail::Kind::lowPass>;
using HighPass = detail::Cookbook<detail::Kind::highPass>;
using BandPass1 = detail::Cookbook<detail::Kind::bandPass1>;
using BandStop = detail::Cookbook<detail::Kind::bandStop>;
}  // namespace RBJ::Design

}  // namespace Dsp
