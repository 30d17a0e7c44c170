// The ruler's face as a display list: what memoriKak draws, decided without pixels.
// Coordinates are the face's own: origin top-left, x right, y down, in logical
// units; the top edge is the measuring edge and the scale's zero is at x = 0.
#pragma once

#include "ruler_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

inline constexpr int kTickStep = 10;      // a tick every 10 units
inline constexpr int kLongTickEvery = 50; // a long tick and a number every 50
inline constexpr double kTickShort = 5;
inline constexpr double kTickLong = 10;
inline constexpr double kNumberTop = 10;  // numbers sit under the long ticks
inline constexpr double kNumberLeft = 10; // a number's box starts this far left of its tick
// Beyond any screen: a face this wide is not drawn at all (nor its bitmap made).
inline constexpr int kMaxFaceWidth = 65536;
// More marks than this on one face are no scale anyone can read.
inline constexpr double kMaxMarks = 100000;
// A front end that keeps the face between drawings may draw it for the bar's width
// rounded up to a multiple of this, and show only the bar's width of it: the face of a
// longer bar is the same up to that width, so a drag redraws it only now and then.
inline constexpr int kFaceWidthStep = 256;
inline int faceStepWidth(int haba) {
    return haba <= 0 ? haba
                     : std::min(kMaxFaceWidth,
                                (haba + kFaceWidthStep - 1) / kFaceWidthStep * kFaceWidthStep);
}

struct ScaleLine {
    double x1, y1, x2, y2; // a 1-unit stroke along the segment
};

enum class TextAlign { Leading, Center, Trailing };

struct ScaleText {
    double left, top, right, bottom;
    std::string text;
    TextAlign horizontal, vertical;
};

struct TextSize {
    double width = 0, height = 0;
};

struct ScaleFace {
    int bitmapWidth = 0, bitmapHeight = 0; // Round(bar width) × Round(bar height)
    TAlphaColor background = 0;            // filled over the whole bitmap, source over
    TAlphaColor ink = 0;                   // lines and texts
    std::vector<ScaleLine> lines;          // the baseline, then the ticks
    std::vector<ScaleText> texts;          // "0", then 50, 100, …
};

// Where the marks of a scale go: a tick every `logicalPerTick` units from the zero,
// longer ones every so many ticks, a number every `numberEvery` ticks counting up by
// `numberStep`. The default is the scale in logical units: a tick every 10, a long one
// and a number every 50.
struct ScaleMarks {
    double logicalPerTick = kTickStep;
    struct Level {
        int every = 0;     // every this many ticks (0: no level)
        double length = 0; // the tick is this long (the longest level that matches)
    };
    // A fixed few: a face is laid out at every move of a drag.
    std::array<Level, 3> levels{{{kLongTickEvery / kTickStep, kTickLong}}};
    int numberEvery = kLongTickEvery / kTickStep;
    double numberStep = kLongTickEvery;
    // Above 0: each mark on the nearest whole device pixel at this many a unit.
    double pixelScale = 0;
};

// Lays out the face of a `barWidth` × `barHeight` bar. `hundred` is the size of the
// text "100" in the sample font: it stands for every number's box. Sets `haba`.
ScaleFace layoutScale(float barWidth, float barHeight, TAlphaColor sasiIro, TAlphaColor iro,
                      TextSize hundred, std::int32_t& haba, const ScaleMarks& marks = {});

} // namespace qm
