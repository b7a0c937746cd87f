#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Graumholt::curvecheck {

// One expected value over a range of points of one table side.
struct CurveValue {
    std::string what;
    const double* side;
    int first;
    int last;
    double expected;
    double tolerance;
};

// Values quoted to four decimals, and values that are stated exactly.
inline constexpr double kFourDecimals = 0.00005;
inline constexpr double kExact = 1e-12;
// Values recomputed from a table's formula in double precision elsewhere
// (make_curve_entries.py); the platform's sin and cos may differ in the last bits.
inline constexpr double kFormula = 1e-10;

inline void expectCurveValues(const std::vector<CurveValue>& values) {
    for (const CurveValue& v : values) {
        for (int i = v.first; i <= v.last; ++i) {
            EXPECT_NEAR(v.side[i], v.expected, v.tolerance) << v.what << " point " << i;
        }
    }
}

}  // namespace Graumholt::curvecheck
