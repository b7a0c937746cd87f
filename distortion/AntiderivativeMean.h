#pragma once
#include <cmath>

namespace Graumholt {

// One step of first-order antiderivative anti-aliasing (ADAA1): the mean of
// a function between the previous input x0 and this one x1,
// (F(x1) - F(x0)) / (x1 - x0), with F its antiderivative from 0 (F(0) = 0).
// Where the two inputs lie too close for the difference to hold its
// precision, the function at their midpoint stands in. An input that is not
// finite or lies at or past `limit` is read plainly (a NaN passes) and the
// step goes on as from silence, so x0 and F(x0) never hold such a value.
// Audio thread: `x0` and `integralAtX0` are the caller's state, updated here.
template <class Function, class Integral>
[[gnu::always_inline]] inline double antiderivativeMean(double x1, double& x0, double& integralAtX0, double limit,
                                                        const Function& function, const Integral& integral) {
    constexpr double kCloseValues = 0x1p-30;
    if (!(std::fabs(x1) < limit)) {
        x0 = integralAtX0 = 0.0;
        return function(x1);
    }
    const double integralAtX1 = integral(x1);
    const double difference = x1 - x0;
    const double mean = std::fabs(difference) > kCloseValues ? (integralAtX1 - integralAtX0) / difference
                                                              : function(0.5 * (x0 + x1));
    x0 = x1;
    integralAtX0 = integralAtX1;
    return mean;
}

}  // namespace Graumholt
