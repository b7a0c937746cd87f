#include "platform/gui/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kLobes = 3.0;

// For each output sample along one axis: the first input index it reads and
// the normalised weights of the inputs from there on.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // count[i] entries per output, back to back
};

Taps tapsFor(int inputLength, int outputLength) {
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(outputLength));
    taps.count.resize(static_cast<std::size_t>(outputLength));
    const double step = static_cast<double>(inputLength) / outputLength;
    const double widen = std::max(1.0, step);
    const double support = kLobes * widen;
    std::vector<double> local;
    for (int i = 0; i < outputLength; ++i) {
        const double centre = (i + 0.5) * step;
        const int lo = static_cast<int>(std::floor(centre - support));
        const int hi = static_cast<int>(std::ceil(centre + support));
        local.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
        double sum = 0.0;
        for (int x = lo; x <= hi; ++x) {
            const double w = lanczos3((x + 0.5 - centre) / widen);
            local[static_cast<std::size_t>(x - lo)] = w;
            sum += w;
        }
        // Taps beyond the edge read the edge pixel: fold them onto it.
        const int first = std::max(lo, 0);
        const int last = std::min(hi, inputLength - 1);
        std::vector<double> folded(static_cast<std::size_t>(last - first + 1), 0.0);
        for (int x = lo; x <= hi; ++x) {
            folded[static_cast<std::size_t>(std::clamp(x, first, last) - first)] += local[static_cast<std::size_t>(x - lo)];
        }
        taps.first[static_cast<std::size_t>(i)] = first;
        taps.count[static_cast<std::size_t>(i)] = last - first + 1;
        for (const double w : folded) {
            taps.weights.push_back(static_cast<float>(sum != 0.0 ? w / sum : 0.0));
        }
    }
    return taps;
}

float channel(std::uint32_t pixel, int shift) { return static_cast<float>((pixel >> shift) & 0xffu); }

std::uint32_t toByte(float v, float limit) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, limit)));
}

}  // namespace

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9) {
        return 1.0;
    }
    if (x >= kLobes) {
        return 0.0;
    }
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

PixelImage resampleLanczos(const PixelImage& image, const CRect& source, int width, int height) {
    CRect area = source;
    area.bound(CRect(0, 0, image.width, image.height));
    PixelImage out;
    if (area.isEmpty() || width <= 0 || height <= 0) {
        return out;
    }
    const int inW = area.width();
    const int inH = area.height();
    const Taps across = tapsFor(inW, width);
    const Taps down = tapsFor(inH, height);

    // Across each source row into four float planes (A, R, G, B interleaved).
    std::vector<float> wide(static_cast<std::size_t>(width) * static_cast<std::size_t>(inH) * 4u);
    for (int y = 0; y < inH; ++y) {
        const std::uint32_t* row = image.row(area.top + y) + area.left;
        const float* w = across.weights.data();
        float* dst = wide.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u;
        for (int i = 0; i < width; ++i) {
            float sum[4] = {};
            const int first = across.first[static_cast<std::size_t>(i)];
            const int n = across.count[static_cast<std::size_t>(i)];
            for (int k = 0; k < n; ++k) {
                const std::uint32_t p = row[first + k];
                sum[0] += w[k] * channel(p, 24);
                sum[1] += w[k] * channel(p, 16);
                sum[2] += w[k] * channel(p, 8);
                sum[3] += w[k] * channel(p, 0);
            }
            w += n;
            std::copy(sum, sum + 4, dst + static_cast<std::size_t>(i) * 4u);
        }
    }
    // Then down each column.
    out.resize(width, height);
    const float* w = down.weights.data();
    for (int j = 0; j < height; ++j) {
        const int first = down.first[static_cast<std::size_t>(j)];
        const int n = down.count[static_cast<std::size_t>(j)];
        std::uint32_t* dst = out.row(j);
        for (int i = 0; i < width; ++i) {
            float sum[4] = {};
            for (int k = 0; k < n; ++k) {
                const float* src = wide.data() +
                                   (static_cast<std::size_t>(first + k) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(i)) * 4u;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += w[k] * src[c];
                }
            }
            const std::uint32_t a = toByte(sum[0], 255.0f);
            const float limit = static_cast<float>(a);
            dst[i] = (a << 24) | (toByte(sum[1], limit) << 16) | (toByte(sum[2], limit) << 8) | toByte(sum[3], limit);
        }
        w += n;
    }
    return out;
}
