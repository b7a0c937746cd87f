#pragma once
#include <array>
#include <limits>

#include "platform/gui/GuiTypes.h"

// The sizes the editor is offered at, in percent of its 512 × 480 layout.
// Layout, hit testing and dragging stay in logical pixels (the 100 % grid);
// only drawing works in device pixels, logical × scale / 100.
namespace UiScale {

constexpr int kNormal = 100;
constexpr std::array<int, 5> kOffered = {100, 125, 150, 175, 200};

constexpr bool isOffered(int percent) {
    for (const int offered : kOffered) {
        if (offered == percent) {
            return true;
        }
    }
    return false;
}

// The offered size nearest to a wish (a host's or desktop's factor × 100);
// below the range gives 100 %, above it 200 %.
constexpr int nearestOffered(double percent) {
    int best = kOffered.front();
    for (const int offered : kOffered) {
        const double distance = offered - percent;
        const double bestDistance = best - percent;
        if ((distance < 0 ? -distance : distance) < (bestDistance < 0 ? -bestDistance : bestDistance)) {
            best = offered;
        }
    }
    return best;
}

constexpr long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Coordinates are scaled in 64 bits and brought back into int's range, so an
// absurd coordinate (a view told to draw to 2^30) stays absurd but defined.
constexpr int toInt(long long value) {
    constexpr long long lowest = std::numeric_limits<int>::min();
    constexpr long long highest = std::numeric_limits<int>::max();
    return static_cast<int>(value < lowest ? lowest : value > highest ? highest : value);
}

// A logical coordinate on the device grid: rounded to the nearest device
// pixel, so rectangles that share an edge still share it after scaling.
constexpr int toDevice(int logical, int percent) {
    return toInt(floorDiv(static_cast<long long>(logical) * percent + 50, 100));
}

constexpr CRect toDevice(const CRect& r, int percent) {
    return CRect(toDevice(r.left, percent), toDevice(r.top, percent), toDevice(r.right, percent),
                 toDevice(r.bottom, percent));
}

// The logical pixel whose device area holds a device pixel (for input from
// the window system): the largest L with toDevice(L) <= device.
constexpr int toLogical(int device, int percent) {
    return toInt(-floorDiv(-(2 * static_cast<long long>(device) + 1) * 100, 2 * static_cast<long long>(percent)) - 1);
}

constexpr CPoint toLogical(const CPoint& p, int percent) {
    return CPoint(toLogical(p.x, percent), toLogical(p.y, percent));
}

// The logical pixels that cover a device area (for expose events).
constexpr CRect toLogicalCovering(const CRect& device, int percent) {
    return CRect(toLogical(device.left, percent), toLogical(device.top, percent),
                 toLogical(device.right - 1, percent) + 1, toLogical(device.bottom - 1, percent) + 1);
}

}  // namespace UiScale
