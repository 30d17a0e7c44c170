// The ruler's process-wide values and the computations that move them.
#pragma once

#include <cstdint>

namespace qm {

using TAlphaColor = std::uint32_t; // 0xAARRGGBB; 0 ("Null") is fully transparent

inline constexpr TAlphaColor kGreenYellow = 0xFFADFF2Fu;
inline constexpr TAlphaColor kBlack = 0xFF000000u;

// Half the handle's normal 50 × 50 size: the handle's assumed centre lies this far
// right of and below its top-left corner, whatever its actual size.
inline constexpr double kHandleHalf = 25.0;
inline constexpr float kBarHeight = 50.0f;
inline constexpr float kBarStartWidth = 300.0f;
inline constexpr float kHandleSize = 50.0f;
inline constexpr float kStartOpacity = 0.5f;
inline constexpr double kOpacityStep = 0.05; // a double constant, as the step's arithmetic is
inline constexpr double kMinOpacity = 0.3;   // stored as the float32 nearest 0.3 when clamped
inline constexpr double kMaxOpacity = 1.0;

// All zero at process start; the ruler window's creation sets the start values.
struct RulerState {
    TAlphaColor sasiIro = 0; // bar, scale background and handle disc
    TAlphaColor mojIro = 0;  // scale lines and numbers, angle label
    float dX = 0;            // handle's assumed centre relative to the pivot
    float dY = 0;
    float nagasa = 0; // pivot to the handle's assumed centre
    float kakudo = 0; // degrees, clockwise on screen, 0 pointing right
    float lastX = 0;  // handle position at the last track computation
    float lastY = 0;
    std::int32_t wheelEvery = 0; // wheel events per opacity step
    std::int32_t wheelCount = 0;
    float toumeido = 0;    // opacity of bar and handle
    std::int32_t haba = 0; // bar width rounded, as the last scale drawing used it
};

// Ties-to-even rounding, as every Round of this program.
std::int32_t roundEven(double v);

struct TrackInput {
    float pointerX, pointerY; // the pointer on the screen
    float handleX, handleY;   // the handle's top-left in window coordinates
    int clientWidth, clientHeight;
};

// The handle's track computation up to the bar's new size and turn. Returns false
// (changing nothing) when the pointer's screen position equals the last handle
// position; otherwise updates lastX/lastY, dX, dY, nagasa and kakudo and stores
// the bar's new width (nagasa − 25) in `barWidth`.
bool trackCompute(RulerState& s, const TrackInput& in, float& barWidth);

struct HandlePlacement {
    float x, y, width, height;
};

// The angle setter's arithmetic: stores `kak` as the angle and returns where the
// handle goes (its top-left corner at the bar's far end, square as the bar is high).
HandlePlacement angleSet(RulerState& s, float kak, float barX, float barY, float barWidth,
                         float barHeight);

// One wheel event over the bar. Returns true when the opacity was stepped.
bool opacityStep(RulerState& s, int wheelDelta);

} // namespace qm
