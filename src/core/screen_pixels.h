// Ends on the exact pixel: edges of the screen's pixels along the bar at any angle,
// and the loupe's geometry. Pixels are device pixels; pixel (i, j) covers the square
// [i, i + 1) × [j, j + 1), so a point's pixel is its coordinates rounded down.
#pragma once

#include "handle_geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// A view of 0xAARRGGBB pixels, row by row; the alpha is not compared.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0; // pixels from one row to the next
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * stride + x]; }
};

// The sum of the three channels' differences, 0 to 765: never wrapping.
inline int colourDifference(std::uint32_t a, std::uint32_t b) {
    auto channel = [](std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = channel(a, shift) - channel(b, shift);
        sum += d < 0 ? -d : d;
    }
    return sum;
}

inline constexpr int kDefaultEdgeTolerance = 30;
inline constexpr int kEdgeToleranceStep = 15;
inline constexpr int kMaxEdgeTolerance = 255;
inline constexpr double kSnapReach = 12; // device pixels either side of the pointer's end

// A wheel notch during a drag: the tolerance by kEdgeToleranceStep within 0..255.
int steppedTolerance(int tolerance, int wheelDelta);

struct PointD {
    double x = 0, y = 0;
};

// Where the run of pixels that starts at `start` ends along the ray from it in the
// direction (ux, uy) (a unit vector): every pixel the ray crosses is compared with the
// start's pixel, and the first that differs by more than `tolerance` ends the run. The
// distance along the ray to where it enters that pixel; `found` false when the run
// reaches `reach` or the image's border first (the distance then is the border's, or
// `reach`).
struct EdgeHit {
    double distance = 0;
    bool found = false;
};
EdgeHit edgeAlong(const PixelView& image, PointD start, PointD u, double reach, int tolerance);

// The edge a Ctrl drag snaps to: the nearest edge on the line through `end` with the
// direction `u`, ahead of it or behind it, within `reach`. The signed distance along `u`
// from `end` to it; nothing when there is none.
std::optional<double> snapToEdge(const PixelView& image, PointD end, PointD u, int tolerance,
                                 double reach = kSnapReach);

// Ctrl+Right / Ctrl+Left: the distance from `end` to the next edge ahead (`forward`)
// or behind it, or to the image's border where there is none. Standing on an edge, the
// next one is found, never the one it stands on.
double nextEdge(const PixelView& image, PointD end, PointD u, bool forward, int tolerance,
                double reach);

// What the front ends read for these searches, in device pixels cut to `clip` (the
// monitor): the pixels within `r` of `p`'s pixel (a snap); how far a ray from `from`
// along `u` runs before it leaves `area` (0 when it does not start inside); the pixels
// the segment from `a` to `b` may cross, with one to spare (a step to the next edge).
RectI pixelsAround(PointD p, int r, const RectI& clip);
double reachInside(PointD from, PointD u, const RectI& area);
RectI pixelsAlong(PointD a, PointD b, const RectI& clip);

// The loupe: `magnification` device pixels of the loupe a pixel of the screen, a
// square about `side` device pixels wide beside the pointer.
inline constexpr int kDefaultMagnification = 8, kMinMagnification = 2, kMaxMagnification = 16;
inline constexpr int kGridFrom = 6;    // a pixel grid from this magnification
inline constexpr int kLoupeSide = 168; // logical units
inline constexpr int kLoupeGap = 32;   // logical units from the pointer: past the handle's half
// While it is up, the loupe reads the screen again this often (ms), the pointer still:
// what is below may change, and a compositing manager shows the ruler's newest frame a
// little after it is drawn, so that a read just after a move can still hold the last.
inline constexpr int kLoupeRefreshMs = 100;

// A wheel notch during a drag: the magnification by one within 2..16.
int steppedMagnification(int magnification, int wheelDelta);

struct LoupeLayout {
    RectI source;                 // the screen's device pixels shown, an odd number square
    int framedX = 0, framedY = 0; // the end's pixel within `source`
    int magnification = kDefaultMagnification;
    bool grid = false;
    RectI window; // the loupe on the screen, device pixels: source's side × magnification
};

// The loupe for the bar's far end at `endDevice` (device pixels on the screen), the
// pointer at `pointerDevice`, on the monitor `monitorDevice`, at `scale` device pixels a
// logical unit: beside the pointer on the monitor where there is room, never over the
// end itself, and clear of the convex shapes `keepClear` (the bar and the handle) where
// some place beside the pointer is.
// Where the loupe stands now (`current`, empty when hidden) is kept while it is still
// beside the pointer (off it by at least half the gap, within three gaps), on the
// monitor, off the end and clear of `keepClear`: a loupe that stays put is steadier to
// read, and cheaper to show, than one that jumps with every pixel the pointer moves.
LoupeLayout loupeLayout(PointD endDevice, PointD pointerDevice, const RectI& monitorDevice,
                        double scale, int magnification,
                        const std::vector<std::vector<PointD>>& keepClear = {},
                        const RectI& current = {});

// Whether the rectangle and the convex polygon share any point.
bool overlaps(const RectI& r, const std::vector<PointD>& convex);

} // namespace qm
