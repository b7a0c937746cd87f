#pragma once
#include <cmath>

namespace Graumholt {

// Second-order antiderivative anti-aliasing (ADAA2): the function averaged
// under a triangle spanning the last three inputs x2, x1, x0,
//   2 / (x0 - x2) (D(x0, x1) - D(x1, x2)),  D(a, b) = (F2(a) - F2(b)) / (a - b),
// with F2 the function's second antiderivative from 0 and F its first.
// Its residual on a step falls as 1/n^3 (the first order's as 1/n^2), for
// one sample of delay. Differences of F2 lose precision as the inputs draw
// together, so inputs closer than kCloseValues take the limits of these
// quotients: D(a, b) -> F((a + b) / 2); and where x0 meets x2, the mean
// over x1..x-bar by the first antiderivatives, or the function itself.
// A non-finite input or one at or past `limit` is read plainly and the
// state goes on as from silence.
struct SecondOrderState {
    double x1 = 0.0, x2 = 0.0;  // the last two inputs (finite, in range)
};

template <class Function, class First, class Second>
class SecondOrderMean {
public:
    static constexpr double kCloseValues = 0x1p-17;

    // Audio thread: takes the state with the function's current antiderivatives.
    SecondOrderMean(const SecondOrderState& state, double limit, const Function& function, const First& first,
                    const Second& second)
        : limit_(limit), function_(function), first_(first), second_(second), x1_(state.x1), x2_(state.x2),
          secondAtX1_(second(state.x1)), secondAtX2_(second(state.x2)) {}

    // Audio thread: hands the last two inputs back for the next block. (The
    // running state lives in this object, not behind a reference the output
    // stores might alias, so a block loop keeps it in registers.)
    void store(SecondOrderState& state) const { state = {x1_, x2_}; }

    // Audio thread: takes x0 (finite, below the limit) without averaging,
    // for a caller that knows the average already (the function constant
    // over x0 and the last two inputs); `secondAtX0` is F2(x0).
    [[gnu::always_inline]] void skip(double x0, double secondAtX0) {
        x2_ = x1_;
        x1_ = x0;
        secondAtX2_ = secondAtX1_;
        secondAtX1_ = secondAtX0;
    }

    // Audio thread: the output for the next input x0.
    [[gnu::always_inline]] double operator()(double x0) {
        if (!(std::fabs(x0) < limit_)) return restart(x0);
        return average(x0, second_(x0));
    }
    // Audio thread: the same with F2(x0) computed by the caller (two
    // channels' in one register, say); it is ignored where x0 reads plainly.
    [[gnu::always_inline]] double operator()(double x0, double secondAtX0) {
        if (!(std::fabs(x0) < limit_)) return restart(x0);
        return average(x0, secondAtX0);
    }

private:
    // An input read plainly: the state goes on as from silence.
    [[gnu::always_inline]] double restart(double x0) {
        x1_ = x2_ = 0.0;
        secondAtX1_ = secondAtX2_ = 0.0;
        return function_(x0);
    }
    [[gnu::always_inline]] double average(double x0, double secondAtX0) {
        const double x1 = x1_, x2 = x2_;
        const double d01 = x0 - x1, d12 = x1 - x2, d02 = x0 - x2;
        // The two quotients over one common denominator: one division.
        const double y = std::fabs(d01) > kCloseValues && std::fabs(d12) > kCloseValues && std::fabs(d02) > kCloseValues
                             ? 2.0 * ((secondAtX0 - secondAtX1_) * d12 - (secondAtX1_ - secondAtX2_) * d01) /
                                   (d01 * d12 * d02)
                             : closeInputs(x0, x1, x2, secondAtX0);
        skip(x0, secondAtX0);
        return y;
    }

    double pairMean(double a, double b, double secondAtA, double secondAtB) const {
        return std::fabs(a - b) > kCloseValues ? (secondAtA - secondAtB) / (a - b) : first_(0.5 * (a + b));
    }

    // Two of the three inputs lie close together.
    double closeInputs(double x0, double x1, double x2, double secondAtX0) const {
        if (std::fabs(x0 - x2) > kCloseValues) {
            const double meanNow = pairMean(x0, x1, secondAtX0, secondAtX1_);
            return 2.0 * (meanNow - pairMean(x1, x2, secondAtX1_, secondAtX2_)) / (x0 - x2);
        }
        const double centre = 0.5 * (x0 + x2), delta = centre - x1;
        return std::fabs(delta) > kCloseValues
                   ? (2.0 / delta) * (first_(centre) + (secondAtX1_ - second_(centre)) / delta)
                   : function_(0.5 * (centre + x1));
    }

    double limit_;
    const Function& function_;
    const First& first_;
    const Second& second_;
    double x1_, x2_, secondAtX1_, secondAtX2_;
};

}  // namespace Graumholt
