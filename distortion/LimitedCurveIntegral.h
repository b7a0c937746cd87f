#pragma once
#include <algorithm>
#include <cmath>
#include <memory>

#include "distortion/LookUp.h"

namespace Graumholt {

// The first and second antiderivatives of a sampled curve limited after
// its gain, F(x) = integral over 0..x of limit(g c(t)) dt with limit the
// clamp to +-1, and F2(x) = integral over 0..x of F, for the anti-aliased
// shaper: one average of the limited curve per sample, so a corner where
// g c meets the limit is smoothed with the curve's own steps, and the
// curve's harmonics are those of the plain shaper.
//
// Built from the read polynomials of one table in one mode for one gain:
// in each segment the points where g c crosses +-1 are found (exactly for
// the linear and cosine segments, by bisection on the monotone stretches of
// the cubic ones), and each piece between them integrated exactly: the
// polynomial (or raised cosine) where it lies inside, +-1 where it is
// limited. The pieces' integrals are summed from 0 outwards on both sides
// (in double: a segment's start then carries one rounding more than the
// last one's, so no difference of neighbouring values loses more than an
// ulp); past the table a read repeats the last segment (modes 1-4) or reads
// 0 (mode 0), and F and F2 follow it. The curve is odd, so F is even and F2
// odd: both read the negative side's magnitudes for -a.
//
// The storage is taken at construction for the largest table, so a rebuild
// (10-40 microseconds for 256 points; bench/distortion_bench.cpp) allocates
// nothing and may run on the audio thread between blocks, whenever the
// drive, curve or mode changes.
class LimitedCurveIntegral {
public:
    static constexpr int kMaxPoints = 256;
    // Inputs it serves (past them the shaper reads plainly).
    static constexpr double kLimit = 1024.0;

    // Suspended (construction): takes the storage.
    LimitedCurveIntegral()
        : segments_(std::make_unique<Segment[]>(kMaxSegments)), pieces_(std::make_unique<Piece[]>(kMaxPieces)) {}

    // Audio thread (between blocks): F for `table` read in `mode` (0..4,
    // any other as cubic) with the finite gain `gain`. Allocates nothing.
    template <int N>
    void build(const LookUp<N>& table, int mode, double gain) noexcept {
        static_assert(N <= kMaxPoints, "the storage holds the largest table of the catalogue");
        mode_ = mode >= 0 && mode <= 4 ? mode : 3;
        segmentsPerSide_ = mode_ == 0 ? N + 1 : N;
        scale_ = mode_ == 0 ? N - 1 : N;
        width_ = 1.0 / scale_;
        int piece = 0;
        for (int side = 0; side < 2; ++side) {
            Sums sums;
            for (int i = 0; i < segmentsPerSide_; ++i) {
                double c[4] = {0.0, 0.0, 0.0, 0.0};
                if (i < N) table.segmentPolynomial(mode_, side, i, c);
                const Sums before = sums;
                buildSegment(segments_[i + side * segmentsPerSide_], c, gain, sums, piece);
                if (i == N - 1) {
                    lastSegment_[side] = sums.first - before.first;
                    lastSegmentSecond_[side] = sums.second - before.second;
                }
            }
        }
    }

    // Audio thread: F(x) for finite |x| < kLimit.
    [[gnu::always_inline]] double operator()(double x) const noexcept {
        const Place at = place(x);
        const Piece& p = *at.piece;
        const double first = p.offset + p.inside * unlimited(*at.segment, at.mu) + p.slope * at.mu;
        return first + at.repeats * lastSegment_[at.side];
    }

    // Audio thread: the second antiderivative, F2(x) = integral over 0..x of
    // F(t) dt, for finite |x| < kLimit (odd, as F is even).
    [[gnu::always_inline]] double second(double x) const noexcept {
        const Place at = place(x);
        const Piece& p = *at.piece;
        const double mu = at.mu;
        double value = p.offset2 + width_ * (p.offset * mu + p.inside * unlimitedSecond(*at.segment, mu) +
                                             p.slope * (0.5 * mu * mu));
        if (at.repeats > 0.0) {
            // Each repeat of the last segment adds its F2 increment, and the
            // F it adds to everything after it.
            const double k = at.repeats;
            value += k * lastSegmentSecond_[at.side] + lastSegment_[at.side] * width_ * k * (0.5 * (k - 1.0) + mu);
        }
        return x < 0.0 ? -value : value;
    }

private:
    static constexpr int kMaxSegments = 2 * (kMaxPoints + 1);
    // A cubic and the two limits cross at most six times in a segment.
    static constexpr int kMaxPiecesPerSegment = 7;
    static constexpr int kMaxPieces = kMaxSegments * kMaxPiecesPerSegment;

    // One segment: its unlimited integral's coefficients over mu (gain and
    // width included) and where its pieces lie.
    struct Segment {
        double d[4];
        double e[4];  // Q's: d_k / (k + 2) (cosine: d0 / 2 and d1)
        int firstPiece;
        int pieceCount;
    };
    // One piece from mu = start: F = offset + inside P(mu) + slope mu, with P
    // the segment's unlimited integral (inside 1, slope 0) or the limit's
    // ramp (inside 0, slope +-width); and the second antiderivative
    // F2 = offset2 + width (offset mu + inside Q(mu) + slope mu^2 / 2), Q the
    // integral of P from 0.
    struct Piece {
        double start, offset, inside, slope, offset2;
    };

    // Where an input reads: its side, segment, piece, the fraction mu inside
    // the segment, and how many whole repeats of the last segment lie before it.
    struct Place {
        const Segment* segment;
        const Piece* piece;
        double mu;
        double repeats;
        int side;
    };
    [[gnu::always_inline]] Place place(double x) const noexcept {
        const double a = std::fabs(x);
        const int side = x < 0.0 ? 1 : 0;
        const double position = a * scale_;
        const int whole = static_cast<int>(position);
        const int last = segmentsPerSide_ - 1;
        const int i = whole < last ? whole : last;
        // Mode 0's last segment is the 0 past the table (no repeats); the
        // others repeat their last segment past it.
        double mu = position - i, repeats = 0.0;
        if (mode_ != 0 && whole > i) {
            mu = position - whole;
            repeats = static_cast<double>(whole - i);
        }
        const Segment* s = segments_.get() + i + side * segmentsPerSide_;
        const Piece* p = pieces_.get() + s->firstPiece;
        const Piece* end = p + s->pieceCount;
        while (p + 1 < end && mu >= p[1].start) ++p;
        return {s, p, mu, repeats, side};
    }

    // The segment's unlimited integral from mu 0 to mu.
    double unlimited(const Segment& s, double mu) const {
        if (mode_ == 2) {
            const double w = 0.5 * mu - std::sin(3.141592653589793 * mu) * (0.5 / 3.141592653589793);
            return s.d[0] * mu + s.d[1] * w;
        }
        return mu * (s.d[0] + mu * (s.d[1] + mu * (s.d[2] + mu * s.d[3])));
    }

    // Q: the integral of the segment's unlimited integral P from mu 0 to mu.
    double unlimitedSecond(const Segment& s, double mu) const {
        if (mode_ == 2) {
            // cos(pi mu) as sin((1/2 - mu) pi), whose argument lies within +-pi/2 (0 <= mu <= 1).
            constexpr double kPi = 3.141592653589793;
            const double cosine = Dsp::FastMath::sinWithinHalfPi((0.5 - mu) * kPi);
            const double w = 0.25 * mu * mu + (cosine - 1.0) * (0.5 / (kPi * kPi));
            return s.e[0] * mu * mu + s.e[1] * w;
        }
        return mu * mu * (s.e[0] + mu * (s.e[1] + mu * (s.e[2] + mu * s.e[3])));
    }

    // The segment's value at mu (magnitudes: `c` as segmentPolynomial gives it).
    double valueAt(const double* c, double mu) const {
        switch (mode_) {
            case 0: return c[0];
            case 1: return c[0] + c[1] * mu;
            case 2: {
                // The raised cosine is 0, 1/2 and 1 at the start, middle and end.
                const double w = mu == 0.0   ? 0.0
                                      : mu == 0.5 ? 0.5
                                      : mu == 1.0 ? 1.0
                                                   : (1.0 - std::cos(3.141592653589793 * mu)) / 2.0;
                return c[0] + c[1] * w;
            }
            default: return c[0] + mu * (c[1] + mu * (c[2] + mu * c[3]));
        }
    }

    // F and F2 at a segment's start, summed from 0.
    struct Sums {
        double first = 0.0, second = 0.0;
    };

    // Fills the segment and its pieces, and moves `sums` to its end.
    void buildSegment(Segment& s, const double* c, double gain, Sums& sums, int& piece) noexcept {
        constexpr double kPi = 3.141592653589793;
        const double g = gain, width = 1.0 / scale_;
        const double c1 = mode_ == 0 ? 0.0 : c[1];
        const double c2 = mode_ >= 3 ? c[2] : 0.0, c3 = mode_ >= 3 ? c[3] : 0.0;
        // P and Q in double, and their coefficients rounded once for the reads.
        // (The raised cosine's sine and cosine are only taken inside a
        // segment: at its ends they are 0 and +-1, and most pieces are whole
        // segments, so a rebuild rarely pays for them.)
        const auto integral = [&](double mu) {
            if (mode_ == 2) {
                const double sine = mu == 0.0 || mu == 1.0 ? 0.0 : std::sin(kPi * mu);
                return g * width * (c[0] * mu + c1 * (mu / 2 - sine / (2 * kPi)));
            }
            return g * width * mu * (c[0] + mu * (c1 / 2 + mu * (c2 / 3 + mu * c3 / 4)));
        };
        const auto integralOfIntegral = [&](double mu) {
            if (mode_ == 2) {
                const double cosine = mu == 0.0 ? 1.0 : (mu == 1.0 ? -1.0 : std::cos(kPi * mu));
                return g * width * (c[0] * mu * mu / 2 + c1 * (mu * mu / 4 + (cosine - 1) / (2 * kPi * kPi)));
            }
            return g * width * mu * mu * (c[0] / 2 + mu * (c1 / 6 + mu * (c2 / 12 + mu * c3 / 20)));
        };
        const double d[4] = {g * width * c[0], g * width * c1 / (mode_ == 2 ? 1 : 2), g * width * c2 / 3,
                                  g * width * c3 / 4};
        for (int k = 0; k < 4; ++k) {
            s.d[k] = d[k];
            s.e[k] = mode_ == 2 ? (k == 0 ? d[0] / 2 : (k == 1 ? d[1] : 0.0)) : d[k] / (k + 2);
        }
        // Break points: 0, every crossing of +-1 by g c inside (0, 1), 1.
        double breaks[kMaxPiecesPerSegment + 1];
        int count = 0;
        breaks[count++] = 0.0;
        if (mode_ != 0) count = addCrossings(c, g, breaks, count);
        // A few crossings at most: an insertion sort (std::sort's unrolled
        // threshold reads as out of bounds to GCC's array-bounds check).
        for (int i = 2; i < count; ++i) {
            const double b = breaks[i];
            int j = i;
            for (; j > 1 && breaks[j - 1] > b; --j) breaks[j] = breaks[j - 1];
            breaks[j] = b;
        }
        breaks[count++] = 1.0;

        s.firstPiece = piece;
        s.pieceCount = 0;
        for (int k = 0; k + 1 < count; ++k) {
            const double from = breaks[k], to = breaks[k + 1];
            if (to <= from && count > 2) continue;  // a crossing at an end: no piece
            const double driven = g * valueAt(c, (from + to) / 2);
            const int limited = driven > 1.0 ? 1 : (driven < -1.0 ? -1 : 0);
            // F = offset + inside P + slope mu and F2 = offset2 + width (offset mu + inside Q + slope mu^2 / 2).
            const double inside = limited == 0 ? 1.0 : 0.0, slope = limited * width;
            const auto first = [&](double mu) { return inside * integral(mu) + slope * mu; };
            const auto second = [&](double mu) { return inside * integralOfIntegral(mu) + slope * mu * mu / 2; };
            const double offset = sums.first - first(from);
            const double offset2 = sums.second - width * (offset * from + second(from));
            Piece& p = pieces_[static_cast<std::size_t>(piece)];
            p.start = from;
            p.inside = inside;
            p.slope = slope;
            p.offset = offset;
            p.offset2 = offset2;
            sums.second += width * (offset * (to - from) + second(to) - second(from));
            sums.first += first(to) - first(from);
            ++piece;
            ++s.pieceCount;
        }
    }

    // Appends the mu in (0, 1) where g c crosses +1 or -1.
    int addCrossings(const double* c, double g, double* breaks, int count) const {
        // The stretches on which the segment is monotone: the linear and
        // cosine segments whole, a cubic split at its turning points.
        double edges[4] = {0.0, 1.0, 1.0, 1.0};
        int stretches = 1;
        if (mode_ >= 3) {
            // c'(mu) = c1 + 2 c2 mu + 3 c3 mu^2.
            const double qa = 3.0 * c[3], qb = 2.0 * c[2], qc = c[1];
            double roots[2];
            int found = 0;
            if (qa == 0.0) {
                if (qb != 0.0) roots[found++] = -qc / qb;
            } else {
                const double discriminant = qb * qb - 4.0 * qa * qc;
                if (discriminant > 0.0) {
                    const double r = std::sqrt(discriminant);
                    const double q = -0.5 * (qb + (qb < 0.0 ? -r : r));
                    roots[found++] = q / qa;
                    if (q != 0.0) roots[found++] = qc / q;
                }
            }
            if (found == 2 && roots[1] < roots[0]) std::swap(roots[0], roots[1]);
            for (int k = 0; k < found; ++k) {
                if (roots[k] > edges[stretches - 1] && roots[k] < 1.0) edges[stretches++] = roots[k];
            }
            edges[stretches] = 1.0;
        }
        for (int k = 0; k < stretches; ++k) {
            for (double level : {1.0, -1.0}) {
                double from = edges[k], to = edges[k + 1];
                double atFrom = g * valueAt(c, from) - level, atTo = g * valueAt(c, to) - level;
                if (!(atFrom * atTo < 0.0)) continue;
                if (mode_ == 1 || mode_ == 2) {
                    // c0 + c1 w = level / g, w = mu or the raised cosine.
                    const double w = (level / g - c[0]) / c[1];
                    const double mu = mode_ == 1 ? w : std::acos(1.0 - 2.0 * w) / 3.141592653589793;
                    breaks[count++] = std::clamp(mu, from, to);
                    continue;
                }
                for (int step = 0; step < 64 && to - from > 0.0; ++step) {
                    const double middle = (from + to) / 2;
                    if (middle <= from || middle >= to) break;
                    const double atMiddle = g * valueAt(c, middle) - level;
                    if ((atMiddle < 0.0) == (atFrom < 0.0)) {
                        from = middle;
                        atFrom = atMiddle;
                    } else {
                        to = middle;
                    }
                }
                breaks[count++] = (from + to) / 2;
            }
        }
        return count;
    }

    std::unique_ptr<Segment[]> segments_;
    std::unique_ptr<Piece[]> pieces_;
    double lastSegment_[2] = {0.0, 0.0};        // F's increment over each side's last segment
    double lastSegmentSecond_[2] = {0.0, 0.0};  // F2's
    double width_ = 1.0;                        // a segment's width in input
    int mode_ = 3;
    int segmentsPerSide_ = 1;
    double scale_ = 1.0;  // segments per unit of input
};

}  // namespace Graumholt
