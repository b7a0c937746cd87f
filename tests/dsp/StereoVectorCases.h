// Cases shared by the SSE2 and the plain build of the stereo vector: every
// operation must give, lane by lane, the very bits of the same scalar double
// operation. Included by one test file per build, each naming its suite in
// STEREO_VECTOR_SUITE.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "dsp/StereoVector.h"

namespace {

using Dsp::StereoMask;
using Dsp::StereoVector;

// Operands that stress rounding and the IEEE special cases.
std::vector<double> operands() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,  -0.0, 1.0, -1.0, 0.5, -2.5, 1e-310, -1e-310, 1e300, -1e300, inf, -inf,
                                  std::numeric_limits<double>::quiet_NaN(), 0.1, 1.0 / 3.0, 3.0e-5};
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-4.0, 4.0);
    for (int i = 0; i < 24; ++i) values.push_back(uniform(generator));
    return values;
}

// Same bits, or both NaN (a NaN's payload is not part of any result we use).
::testing::AssertionResult sameDouble(double actual, double expected) {
    if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " instead of " << expected;
}

using Binary = std::function<StereoVector(StereoVector, StereoVector)>;
using ScalarBinary = std::function<double(double, double)>;

struct BinaryCase {
    const char* name;
    Binary vector;
    ScalarBinary scalar;
};

TEST(STEREO_VECTOR_SUITE, BinaryOperationsMatchScalarBitForBit) {
    const BinaryCase cases[] = {
        {"+", [](StereoVector a, StereoVector b) { return a + b; }, [](double a, double b) { return a + b; }},
        {"-", [](StereoVector a, StereoVector b) { return a - b; }, [](double a, double b) { return a - b; }},
        {"*", [](StereoVector a, StereoVector b) { return a * b; }, [](double a, double b) { return a * b; }},
        {"/", [](StereoVector a, StereoVector b) { return a / b; }, [](double a, double b) { return a / b; }},
        {"min", [](StereoVector a, StereoVector b) { return min(a, b); },
         [](double a, double b) { return a < b ? a : b; }},
        {"max", [](StereoVector a, StereoVector b) { return max(a, b); },
         [](double a, double b) { return a > b ? a : b; }},
        {"copySign", [](StereoVector a, StereoVector b) { return copySign(a, b); },
         [](double a, double b) { return std::copysign(a, b); }},
        {"+ double", [](StereoVector a, StereoVector b) { return a + b.right(); },
         [](double a, double b) { return a + b; }},
        {"double *", [](StereoVector a, StereoVector b) { return b.right() * a; },
         [](double a, double b) { return b * a; }},
    };
    const std::vector<double> values = operands();
    for (const BinaryCase& c : cases) {
        for (double a : values) {
            for (double b : values) {
                // Left and right lanes hold different operands, so a lane mix-up shows.
                StereoVector r = c.vector(StereoVector(a, b), StereoVector(b, b));
                EXPECT_TRUE(sameDouble(r.left(), c.scalar(a, b))) << c.name << " left " << a << ", " << b;
                EXPECT_TRUE(sameDouble(r.right(), c.scalar(b, b))) << c.name << " right " << b << ", " << b;
            }
        }
    }
}

TEST(STEREO_VECTOR_SUITE, UnaryOperationsMatchScalarBitForBit) {
    for (double a : operands()) {
        StereoVector v(a, -a);
        EXPECT_TRUE(sameDouble((-v).left(), -a));
        EXPECT_TRUE(sameDouble((-v).right(), a));
        EXPECT_TRUE(sameDouble(abs(v).left(), std::fabs(a)));
        EXPECT_TRUE(sameDouble(abs(v).right(), std::fabs(-a)));
        EXPECT_TRUE(sameDouble(sqrt(v).left(), std::sqrt(a)));
        EXPECT_TRUE(sameDouble(sqrt(v).right(), std::sqrt(-a)));
    }
}

TEST(STEREO_VECTOR_SUITE, MultiplyAddRoundsTwiceLikeTheScalarExpression) {
    // 1 + 2^-30 squared needs 61 bits: a fused multiply-add would keep the
    // 2^-60 that two roundings lose.
    const double x = 1.0 + std::ldexp(1.0, -30);
    const double c = -(1.0 + std::ldexp(1.0, -29));
    volatile double product = x * x;  // rounded on its own, as the scalar chain does
    const double twoRoundings = product + c;
    ASSERT_EQ(twoRoundings, 0.0);
    EXPECT_TRUE(sameDouble(multiplyAdd(StereoVector(x), StereoVector(x), StereoVector(c)).left(), twoRoundings));
    const std::vector<double> values = operands();
    for (double a : values) {
        for (double b : values) {
            StereoVector r = multiplyAdd(StereoVector(a, b), StereoVector(b, a), StereoVector(0.1, a));
            volatile double ab = a * b;
            EXPECT_TRUE(sameDouble(r.left(), ab + 0.1)) << a << ", " << b;
            EXPECT_TRUE(sameDouble(r.right(), ab + a)) << a << ", " << b;
            StereoVector s = multiplySubtract(StereoVector(a, b), StereoVector(b, a), StereoVector(0.1, a));
            EXPECT_TRUE(sameDouble(s.left(), 0.1 - ab)) << a << ", " << b;
            EXPECT_TRUE(sameDouble(s.right(), a - ab)) << a << ", " << b;
        }
    }
}

TEST(STEREO_VECTOR_SUITE, ClampLetsNaNThroughAndKeepsTheSignOfZero) {
    const StereoVector low(-1.0), high(1.0);
    for (double a : operands()) {
        double expected = a < -1.0 ? -1.0 : (a > 1.0 ? 1.0 : a);
        StereoVector r = clamp(StereoVector(a, 0.5), low, high);
        EXPECT_TRUE(sameDouble(r.left(), expected)) << a;
        EXPECT_TRUE(sameDouble(r.right(), 0.5));
    }
    EXPECT_TRUE(std::isnan(clamp(StereoVector(std::nan("")), low, high).left()));
    EXPECT_TRUE(std::signbit(clamp(StereoVector(-0.0), StereoVector(0.0), high).left()));
}

TEST(STEREO_VECTOR_SUITE, ComparisonsAndSelectFollowTheScalarOperators) {
    const std::vector<double> values = operands();
    for (double a : values) {
        for (double b : values) {
            const StereoVector va(a, b), vb(b, a);
            const struct {
                const char* name;
                StereoMask mask;
                bool left, right;
            } masks[] = {
                {"<", va < vb, a < b, b < a},   {"<=", va <= vb, a <= b, b <= a}, {">", va > vb, a > b, b > a},
                {">=", va >= vb, a >= b, b >= a}, {"==", va == vb, a == b, b == a},
            };
            for (const auto& m : masks) {
                EXPECT_EQ(m.mask.left(), m.left) << m.name << " " << a << ", " << b;
                EXPECT_EQ(m.mask.right(), m.right) << m.name << " " << a << ", " << b;
                EXPECT_EQ(m.mask.any(), m.left || m.right);
                EXPECT_EQ(m.mask.all(), m.left && m.right);
                EXPECT_EQ((!m.mask).left(), !m.left);
                StereoVector chosen = select(m.mask, va, vb);
                EXPECT_TRUE(sameDouble(chosen.left(), m.left ? a : b));
                EXPECT_TRUE(sameDouble(chosen.right(), m.right ? b : a));
            }
            const StereoMask both = (va < vb) & (va == va), either = (va < vb) | (va > vb);
            EXPECT_EQ(both.left(), a < b && a == a);
            EXPECT_EQ(either.right(), b < a || b > a);
        }
    }
}

TEST(STEREO_VECTOR_SUITE, LoadsAndStoresKeepChannelsApart) {
    double left[3] = {1.0, 2.0, 3.0}, right[3] = {-1.0, -2.0, -3.0};
    StereoVector v = StereoVector::load(left, right, 1);
    EXPECT_EQ(v.left(), 2.0);
    EXPECT_EQ(v.right(), -2.0);
    (v * 10.0).store(left, right, 2);
    EXPECT_EQ(left[2], 20.0);
    EXPECT_EQ(right[2], -20.0);
    EXPECT_EQ(left[1], 2.0);
    EXPECT_EQ(right[1], -2.0);

    double pair[2] = {0.25, -0.75};
    StereoVector p = StereoVector::loadPair(pair);
    EXPECT_EQ(p.left(), 0.25);
    EXPECT_EQ(p.right(), -0.75);
    (p + p).storePair(pair);
    EXPECT_EQ(pair[0], 0.5);
    EXPECT_EQ(pair[1], -1.5);

    StereoVector acc(1.0, 2.0);
    acc += StereoVector(1.0);
    acc *= StereoVector(2.0, 3.0);
    acc -= StereoVector(0.5);
    EXPECT_EQ(acc.left(), 3.5);
    EXPECT_EQ(acc.right(), 8.5);
}

// Narrowing to float must round as static_cast<float> does (ties to even,
// overflow to infinity, tiny values to zero), and a float pair must be read
// and written without touching its neighbours.
TEST(STEREO_VECTOR_SUITE, FloatConversionsRoundAsTheScalarCast) {
    std::vector<double> values = operands();
    for (double tie : {1.0 + 0x1p-24, 1.0 + 3 * 0x1p-24, -(1.0 + 0x1p-24), 3.4028235677973366e38, 1e-46})
        values.push_back(tie);
    for (double a : values) {
        const StereoVector v(a, -a);
        const double expectedLeft = static_cast<double>(static_cast<float>(a));
        const double expectedRight = static_cast<double>(static_cast<float>(-a));
        EXPECT_TRUE(sameDouble(roundToFloat(v).left(), expectedLeft)) << a;
        EXPECT_TRUE(sameDouble(roundToFloat(v).right(), expectedRight)) << a;

        float buffer[4] = {7.0f, 7.0f, 7.0f, 7.0f};
        v.storeFloats(buffer + 1);
        EXPECT_EQ(buffer[0], 7.0f);
        EXPECT_EQ(buffer[3], 7.0f);
        EXPECT_TRUE(sameDouble(buffer[1], expectedLeft)) << a;
        EXPECT_TRUE(sameDouble(buffer[2], expectedRight)) << a;
        const StereoVector back = StereoVector::loadFloats(buffer + 1);
        EXPECT_TRUE(sameDouble(back.left(), expectedLeft)) << a;
        EXPECT_TRUE(sameDouble(back.right(), expectedRight)) << a;
    }
}

}  // namespace
