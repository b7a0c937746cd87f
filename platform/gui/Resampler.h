#pragma once
#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelImage.h"

// Resizes the part `source` of a premultiplied ARGB image to width × height
// with a separable Lanczos filter (three lobes; widened by the reduction
// factor when shrinking, so detail averages instead of aliasing). No pixel
// outside `source` is read: the frames of a film strip stay apart. Results
// are rounded and kept valid (no colour above its alpha). An empty source or
// size gives an empty image.
PixelImage resampleLanczos(const PixelImage& image, const CRect& source, int width, int height);

// The filter itself: Lanczos-3 at x (in input pixels), sinc(x) · sinc(x / 3).
double lanczos3(double x);
