#include "dsp/ChebyshevRippleGlide.h"

namespace Dsp {

GlideShape ChebyshevRippleGlide::begin(int n, bool isLowPass, double k, const GlideLine& glideLine) {
    if (order != n) {
        for (int i = 0; i < n / 2; ++i) {
            const double angle = poleAngle(i, n);
            sine[i] = std::sin(angle);
            cosineSquared[i] = std::cos(angle) * std::cos(angle);
        }
        order = n;
        pairs = n / 2;
        hasRealPole = (n % 2) != 0;
    }
    lowPass = isLowPass;
    warped = k;
    warpedSquared = k * k;
    line = glideLine;
    stepsReady = false;
    rising = line.target > line.start;
    // sinh(mu) falls as the ripple rises, and with it every pole radius: a
    // low-pass's pole frequencies (k radius) fall, a high-pass's (k / radius) rise.
    const double from = limitValue(line.start, lowestRippleDb, highestRippleDb);
    const double to = limitValue(line.target, lowestRippleDb, highestRippleDb);
    GlideShape shape;
    shape.count = pairs + (hasRealPole ? 1 : 0);
    shape.lastFirstOrder = hasRealPole;
    shape.falls = lowPass ? to > from : to < from;
    return shape;
}

void ChebyshevRippleGlide::rippleExcess(int first, int n, double* h) {
    const int groupFirst = first - (first - 1) % glideGroup;
    const int groupLast = groupFirst + glideGroup - 1;
    // The line itself at both ends, also where the group runs past the glide's end.
    const double firstRipple = line.along(groupFirst);
    const double lastRipple = line.along(groupLast);
    auto inside = [](double ripple) { return ripple >= lowestRippleDb && ripple <= highestRippleDb; };
    if (!inside(firstRipple) || !inside(lastRipple)) {
        for (int j = 0; j < n; ++j) {
            h[j] = std::expm1(rippleExcessExponent(limitValue(line.at(first + j), lowestRippleDb, highestRippleDb)));
        }
        return;
    }
    if (!stepsReady) {
        const double step = std::fabs(line.step());
        for (int i = 0; i < glideGroup; ++i) stepGrowth[i] = std::expm1(rippleExcessExponent(step * i));
        stepsReady = true;
    }
    // From the group's end of lower ripple upwards.
    const int lowEnd = rising ? groupFirst : groupLast;
    const double atLowEnd = std::expm1(rippleExcessExponent(rising ? firstRipple : lastRipple));
    for (int j = 0; j < n; ++j) h[j] = atLowEnd + (1.0 + atLowEnd) * stepGrowth[std::abs(first + j - lowEnd)];
}

}  // namespace Dsp
