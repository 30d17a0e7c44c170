#include "scale_layout.h"

#include <cmath>

namespace qm {

ScaleFace layoutScale(float barWidth, float barHeight, TAlphaColor sasiIro, TAlphaColor iro,
                      TextSize hundred, std::int32_t& haba, const ScaleMarks& marks) {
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

    face.lines.push_back({0, 1, double(barWidth), 1}); // the baseline, as long as the bar
    const double step = marks.logicalPerTick;
    // Marks closer than a unit apart, or too many to draw, are no scale: none then.
    if (!(std::isfinite(step) && step >= 1 && haba / step < kMaxMarks) || marks.numberEvery <= 0)
        return face;
    const auto at = [&](std::int64_t i) {
        const double x = step * double(i);
        return marks.pixelScale > 0 ? std::round(x * marks.pixelScale) / marks.pixelScale : x;
    };
    face.lines.reserve(std::size_t(haba / step) + 3);
    // Ticks up to the first beyond haba (which lies outside the bitmap).
    for (std::int64_t i = 0;; ++i) {
        const double x = at(i);
        double len = kTickShort;
        for (const auto& l : marks.levels)
            if (l.every > 0 && i % l.every == 0) len = std::max(len, l.length);
        face.lines.push_back({x, 0, x, len});
        if (!(x <= haba)) break;
    }

    const double tw = hundred.width, th = hundred.height;
    face.texts.reserve(std::size_t(haba / (step * marks.numberEvery)) + 3);
    face.texts.push_back(
        {0, kNumberTop, tw, th + kNumberTop, "0", TextAlign::Leading, TextAlign::Center});
    // Numbers up to the first beyond haba; its box may start inside.
    for (std::int64_t f = 1;; ++f) {
        const double x = at(f * marks.numberEvery);
        const double left = x - kNumberLeft;
        face.texts.push_back({left, kNumberTop, left + tw, th + kNumberTop,
                              std::to_string(std::llround(double(f) * marks.numberStep)),
                              TextAlign::Center, TextAlign::Center});
        if (!(x <= haba)) break;
    }
    return face;
}

} // namespace qm
