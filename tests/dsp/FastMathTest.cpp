// The fast sin, cos, tan, atan, log1p and atan's integral against the standard library (an
// independent implementation) over dense sweeps, with their maximum errors
// asserted; the two-lane versions against the scalar ones bit for bit.
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace {

using Dsp::StereoVector;
namespace FastMath = Dsp::FastMath;

constexpr double kPi = std::numbers::pi;

enum class Measure { absolute, relative };

struct Function {
    const char* name;
    double (*fast)(double);
    StereoVector (*fastPair)(StereoVector);
    double (*reference)(double);
    Measure measure;
    double bound;
};

// The bounds printed in FastMath.h; a change that loosens them fails here.
const Function kFunctions[] = {
    {"sin", FastMath::sin, FastMath::sin, [](double x) { return std::sin(x); }, Measure::absolute, 2.3e-16},
    {"cos", FastMath::cos, FastMath::cos, [](double x) { return std::cos(x); }, Measure::absolute, 2.3e-16},
    {"tan", FastMath::tan, FastMath::tan, [](double x) { return std::tan(x); }, Measure::relative, 5.1e-16},
    {"atan", FastMath::atan, FastMath::atan, [](double x) { return std::atan(x); }, Measure::relative, 2.9e-16},
    {"sinWideRange", FastMath::sinWideRange, FastMath::sinWideRange, [](double x) { return std::sin(x); },
     Measure::absolute, 2.3e-16},
    {"cosWideRange", FastMath::cosWideRange, FastMath::cosWideRange, [](double x) { return std::cos(x); },
     Measure::absolute, 2.3e-16},
    {"sinWithinHalfPi", FastMath::sinWithinHalfPi, FastMath::sinWithinHalfPi, [](double x) { return std::sin(x); },
     Measure::absolute, 2.3e-16},
    {"atanWithinTanEighthPi", FastMath::atanWithinTanEighthPi, FastMath::atanWithinTanEighthPi,
     [](double x) { return std::atan(x); }, Measure::relative, 2.9e-16},
    {"log1pUnreduced", FastMath::log1pUnreduced, FastMath::log1pUnreduced, [](double x) { return std::log1p(x); },
     Measure::relative, 4.5e-16},
    // The reference in long double: its own two roundings would be most of the bound.
    {"atanIntegralWithinTanEighthPi", FastMath::atanIntegralWithinTanEighthPi, FastMath::atanIntegralWithinTanEighthPi,
     [](double x) {
         const long double a = x;
         return static_cast<double>(a * std::atan(a) - 0.5L * std::log1p(a * a));
     },
     Measure::relative, 2.3e-16},
    // Near 0, where the written-out form cancels, its series
    // sum (-1)^(k+1) x^(2k+1) / ((2k+1) 2k (2k-1)), in long double. (The
    // bound is atan's tail coefficient, 1 - 9e-14 of -1/3: a smooth error.)
    {"atanSecondIntegralWithinTanEighthPi", FastMath::atanSecondIntegralWithinTanEighthPi,
     FastMath::atanSecondIntegralWithinTanEighthPi,
     [](double x) {
         const long double a = x;
         if (std::fabs(a) > 0.05L) return static_cast<double>(a * (a * std::atan(a) - 0.5L * std::log1p(a * a)) -
                                                               0.5L * ((1 + a * a) * std::atan(a) - a));
         long double sum = 0.0L, power = a * a * a;
         for (int k = 1; k <= 12; ++k, power *= -a * a) sum += power / ((2 * k + 1) * (2 * k) * (2 * k - 1));
         return static_cast<double>(sum);
     },
     Measure::relative, 1e-13},
};

// The functions defined on a limited range only, and that range.
bool outsideItsRange(const Function& f, double x) {
    if (std::string_view(f.name) == "sinWithinHalfPi") return !(std::fabs(x) <= kPi / 2);
    if (std::string_view(f.name) == "atanWithinTanEighthPi") return !(std::fabs(x) <= FastMath::kAtanUnreducedLimit);
    if (std::string_view(f.name) == "atanIntegralWithinTanEighthPi") {
        return !(std::fabs(x) <= FastMath::kAtanUnreducedLimit);
    }
    // Below 1e-100 its result, about x^3 / 6, leaves the normal range.
    if (std::string_view(f.name) == "atanSecondIntegralWithinTanEighthPi") {
        return !(std::fabs(x) <= FastMath::kAtanUnreducedLimit && std::fabs(x) >= 1e-100);
    }
    if (std::string_view(f.name) == "log1pUnreduced") {
        return !(x >= FastMath::kLog1pUnreducedLow && x <= FastMath::kLog1pUnreducedHigh);
    }
    return false;
}

// Unoptimised (sanitizer) builds sweep an eighth of the points, so they stay
// quick; the optimised build sweeps them all.
#ifdef NDEBUG
constexpr int kSweepDivisor = 1;
#else
constexpr int kSweepDivisor = 8;
#endif

// Evenly spaced points, with a little jitter so the grid does not only hit
// round numbers.
void addSweep(std::vector<double>& xs, double from, double to, int count, std::mt19937_64& generator) {
    std::uniform_real_distribution<double> jitter(0.0, 1.0);
    count /= kSweepDivisor;
    const double step = (to - from) / count;
    for (int i = 0; i < count; ++i) xs.push_back(from + (i + jitter(generator)) * step);
}

std::vector<double> arguments(const Function& f) {
    std::mt19937_64 generator(2024);
    std::vector<double> xs;
    if (std::string_view(f.name) == "atan") {
        addSweep(xs, -4.0, 4.0, 400000, generator);  // all three reductions and their borders
        addSweep(xs, 0.41, 0.42, 20000, generator);
        addSweep(xs, 2.41, 2.42, 20000, generator);
        // Every binade from 1e-300 to 1e300, both signs.
        std::uniform_real_distribution<double> exponent(-300.0, 300.0);
        for (int i = 0; i < 200000 / kSweepDivisor; ++i) {
            double x = std::pow(10.0, exponent(generator));
            xs.push_back(i % 2 ? x : -x);
        }
    } else if (std::string_view(f.name) == "sinWithinHalfPi") {
        addSweep(xs, -kPi / 2, kPi / 2, 400000, generator);
        for (double end : {kPi / 2, -kPi / 2}) {  // the range's ends and their neighbours inside
            double x = end;
            for (int i = 0; i < 1000; ++i, x = std::nextafter(x, 0.0)) xs.push_back(x);
        }
    } else if (std::string_view(f.name).ends_with("WithinTanEighthPi")) {
        const double limit = FastMath::kAtanUnreducedLimit;
        addSweep(xs, -limit, limit, 400000, generator);
        for (double end : {limit, -limit}) {  // the range's ends and their neighbours inside
            double x = end;
            for (int i = 0; i < 1000; ++i, x = std::nextafter(x, 0.0)) xs.push_back(x);
        }
        // Every binade from 1e-300 up, both signs (the integral, near x^2 / 2,
        // from 1e-150 up, the second, near x^3 / 6, from 1e-100 up: below
        // that the result is subnormal or 0).
        const std::string_view name(f.name);
        const double lowest = name.starts_with("atanIntegral") ? -150.0 : name.starts_with("atanSecond") ? -100.0 : -300.0;
        std::uniform_real_distribution<double> exponent(lowest, std::log10(limit));
        for (int i = 0; i < 100000 / kSweepDivisor; ++i) {
            const double x = std::pow(10.0, exponent(generator));
            xs.push_back(i % 2 ? x : -x);
        }
    } else if (std::string_view(f.name) == "log1pUnreduced") {
        addSweep(xs, FastMath::kLog1pUnreducedLow, FastMath::kLog1pUnreducedHigh, 400000, generator);
        xs.push_back(FastMath::kLog1pUnreducedLow);
        xs.push_back(FastMath::kLog1pUnreducedHigh);
        // Every binade from 1e-300 up to the range's ends, both signs (where the
        // saturation's antiderivative reads it: the square of a small input).
        std::uniform_real_distribution<double> exponent(-300.0, 0.0);
        for (int i = 0; i < 100000 / kSweepDivisor; ++i) {
            const double x = std::pow(10.0, exponent(generator));
            xs.push_back(i % 2 ? x : -0.25 * x);
        }
    } else if (std::string_view(f.name).ends_with("WideRange")) {
        addSweep(xs, -8.0 * kPi, 8.0 * kPi, 200000, generator);
        addSweep(xs, 0.0, 1e5, 200000, generator);
        // A 2 kHz carrier at 44.1 kHz as it runs, seconds, minutes and hours in.
        for (double start : {1e5, 3e6, 9e7, 4e8 - 60000.0}) {
            double phase = start;
            for (int i = 0; i < 200000 / kSweepDivisor; ++i, phase += 0.28495171461131906) xs.push_back(phase);
        }
        // Phases of an oscillator running for minutes to hours, every binade up to the limit.
        std::uniform_real_distribution<double> exponent(5.0, std::log10(4e8));
        for (int i = 0; i < 300000 / kSweepDivisor; ++i) xs.push_back(std::pow(10.0, exponent(generator)));
        // Close to multiples of pi/2 up to the end of the range, where the
        // reduction changes its multiple.
        for (double k : {1.0, 2.0, 1000.0, 65535.0, 1048577.0, 16777215.0, 63661977.0}) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                const double centre = (k + quarter * 0.25) * 2.0 * kPi;
                for (double d : {-1e-7, -1e-9, 0.0, 1e-9, 1e-7}) xs.push_back(centre + d * std::fmax(1.0, centre));
            }
        }
        xs.push_back(-1e7 - 0.5);
        xs.push_back(4e8);
        xs.push_back(-4e8);
    } else {
        addSweep(xs, -8.0 * kPi, 8.0 * kPi, 400000, generator);  // oscillator phases
        addSweep(xs, 0.0, kPi / 2, 100000, generator);            // filter prewarp, up to Nyquist
        addSweep(xs, -1e5, 1e5, 200000, generator);              // the whole reduced range
        // Close to multiples of pi/4, where the quadrant changes.
        for (int k = -400; k <= 400; ++k) {
            const double centre = k * kPi / 4;
            for (double d : {-1e-9, -1e-13, 0.0, 1e-13, 1e-9}) xs.push_back(centre + d);
        }
    }
    return xs;
}

double error(const Function& f, double fast, double reference) {
    const double difference = std::fabs(fast - reference);
    return f.measure == Measure::absolute ? difference : difference / std::fabs(reference);
}

TEST(FastMath, MaximumErrorAgainstTheStandardLibraryStaysWithinItsBound) {
    for (const Function& f : kFunctions) {
        double worst = 0.0, worstAt = 0.0;
        for (double x : arguments(f)) {
            const double reference = f.reference(x);
            if (reference == 0.0) {
                EXPECT_EQ(f.fast(x), 0.0) << f.name << "(" << x << ")";
                continue;
            }
            const double e = error(f, f.fast(x), reference);
            if (!(e <= worst)) {
                worst = e;
                worstAt = x;
            }
        }
        std::printf("%-5s max %s error %.3g (%.2f ulp of 1) at %.17g\n", f.name,
                    f.measure == Measure::absolute ? "absolute" : "relative", worst,
                    worst / std::numeric_limits<double>::epsilon(), worstAt);
        EXPECT_LE(worst, f.bound) << f.name << " at " << worstAt;
    }
}

TEST(FastMath, BothLanesGiveExactlyTheScalarResult) {
    for (const Function& f : kFunctions) {
        const std::vector<double> xs = arguments(f);
        for (std::size_t i = 0; i + 1 < xs.size(); i += 7) {
            // Neighbouring arguments in the two lanes, so quadrants and reductions differ.
            const StereoVector pair = f.fastPair(StereoVector(xs[i], xs[i + 1]));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(pair.left()), std::bit_cast<std::uint64_t>(f.fast(xs[i])))
                << f.name << "(" << xs[i] << ")";
            EXPECT_EQ(std::bit_cast<std::uint64_t>(pair.right()), std::bit_cast<std::uint64_t>(f.fast(xs[i + 1])))
                << f.name << "(" << xs[i + 1] << ")";
        }
    }
}

// Inside the reduced range the version without the range test is sin, bit
// for bit (sin's own sweep, its ends, and the zeros whose sign it keeps).
TEST(FastMath, SinReducibleIsSinInsideTheReducedRange) {
    std::vector<double> xs = arguments(kFunctions[0]);
    for (double x : {0.0, -0.0, 1e5, -1e5, 5e-324, -5e-324, 2 * kPi, std::nextafter(2 * kPi, 0.0)}) {
        xs.push_back(x);
        xs.push_back(0.25);  // each of them in the left lane once, then in the right
        xs.push_back(x);
    }
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const StereoVector pair = FastMath::sinReducible(StereoVector(xs[i], xs[i + 1]));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(pair.left()), std::bit_cast<std::uint64_t>(FastMath::sin(xs[i])))
            << "sinReducible(" << xs[i] << ")";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(pair.right()), std::bit_cast<std::uint64_t>(FastMath::sin(xs[i + 1])))
            << "sinReducible(" << xs[i + 1] << ")";
    }
}

TEST(FastMath, SpecialValuesAndOutOfRangeArgumentsBehaveAsTheStandardLibrary) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Beyond the reduced range the standard library answers, so the result is its own.
    const double cases[] = {0.0, -0.0, inf, -inf, nan, 1e5 * (1 + 1e-15), -3e7, 4e8 * (1 + 1e-15), -1e9, 1e300, 5e-324, -1e-310};
    for (const Function& f : kFunctions) {
        for (double x : cases) {
            if (outsideItsRange(f, x)) continue;
            const double expected = f.reference(x);
            const double got = f.fast(x);
            const double pairLeft = f.fastPair(StereoVector(x, 0.5)).left();
            const double pairRight = f.fastPair(StereoVector(0.5, x)).right();
            for (double value : {got, pairLeft, pairRight}) {
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(value)) << f.name << "(" << x << ")";
                } else if (expected == 0.0 || std::isinf(expected)) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
                        << f.name << "(" << x << ")";
                } else {
                    EXPECT_LE(error(f, value, expected), f.bound) << f.name << "(" << x << ")";
                }
            }
        }
    }
    // NaN passes the unreduced arctangent and logarithm too.
    EXPECT_TRUE(std::isnan(FastMath::atanWithinTanEighthPi(nan)));
    EXPECT_TRUE(std::isnan(FastMath::log1pUnreduced(nan)));
    EXPECT_EQ(FastMath::atan(inf), kPi / 2);
    EXPECT_EQ(FastMath::atan(-inf), -kPi / 2);
    EXPECT_EQ(FastMath::atan(1.0), kPi / 4);
}

// Inside its range the unreduced arctangent is atan's own kernel: a stage
// may take either for the same bits (the saturation stage switches between
// them with its drive).
TEST(FastMath, UnreducedArctangentGivesTheBitsOfAtanInsideItsRange) {
    std::mt19937_64 generator(7);
    std::vector<double> xs = {0.0, -0.0, FastMath::kAtanUnreducedLimit, -FastMath::kAtanUnreducedLimit, 1e-300};
    addSweep(xs, -FastMath::kAtanUnreducedLimit, FastMath::kAtanUnreducedLimit, 200000, generator);
    for (double x : xs) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(FastMath::atanWithinTanEighthPi(x)),
                  std::bit_cast<std::uint64_t>(FastMath::atan(x)))
            << x;
    }
}

}  // namespace
