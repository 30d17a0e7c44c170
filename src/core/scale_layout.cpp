#include "scale_layout.h"

#include <cmath>

namespace qm {

ScaleFace layoutScale(float barWidth, float barHeight, TAlphaColor sasiIro, TAlphaColor iro,
                      TextSize hundred, std::int32_t& haba) {
    ScaleFace face;
    haba = roundEven(barWidth);
    face.bitmapWidth = roundEven(barWidth);
    face.bitmapHeight = roundEven(barHeight);
    face.background = sasiIro;
    face.ink = iro;
    // A bar narrower than nothing (the handle within 25 units of the pivot), or wider
    // than any screen, has no face and no bitmap.
    if (face.bitmapWidth <= 0 || face.bitmapHeight <= 0 || face.bitmapWidth > kMaxFaceWidth ||
        face.bitmapHeight > kMaxFaceWidth) {
        face.bitmapWidth = face.bitmapHeight = 0;
        return face;
    }

    face.lines.reserve(std::size_t(haba / kTickStep) + 3);
    face.lines.push_back({0, 1, double(barWidth), 1}); // the baseline, as long as the bar
    // Ticks up to the first multiple of 10 beyond haba (which lies outside the bitmap).
    for (std::int64_t i = 0;; ++i) {
        const double x = double(kTickStep) * double(i);
        const double len = (i % (kLongTickEvery / kTickStep) == 0) ? kTickLong : kTickShort;
        face.lines.push_back({x, 0, x, len});
        if (!(x <= haba)) break;
    }

    const double tw = hundred.width, th = hundred.height;
    face.texts.reserve(std::size_t(haba / kLongTickEvery) + 3);
    face.texts.push_back(
        {0, kNumberTop, tw, th + kNumberTop, "0", TextAlign::Leading, TextAlign::Center});
    // Numbers up to the first multiple of 50 beyond haba; its box may start inside.
    for (std::int64_t f = 1;; ++f) {
        const std::int64_t x = std::int64_t(kLongTickEvery) * f;
        const double left = double(x) - kNumberLeft;
        face.texts.push_back({left, kNumberTop, left + tw, th + kNumberTop, std::to_string(x),
                              TextAlign::Center, TextAlign::Center});
        if (!(x <= haba)) break;
    }
    return face;
}

} // namespace qm
