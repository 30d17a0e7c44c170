/*
 * Computes the ruler's length, angle and opacity on the RulerState passed in. trackCompute goes
 * from the handle to the angle and bar width, angleSet from the angle and width back to the
 * handle. They are not exact inverses: one measures to a point 25 right of and below the handle's
 * corner, the other puts the corner itself at the bar's end.
 */
#include "ruler_state.h"

#include <climits>
#include <cmath>

namespace qm {

namespace {
constexpr double kRadToDeg = 57.295779513082320877;
constexpr double kDegToRad = 0.017453292519943295769;
} // namespace

std::int32_t roundEven(double v) {
    // Saturates, so that no value (a huge or not-a-number width) makes the cast undefined.
    const double r = std::nearbyint(v);
    // The negated test also catches NaN, which gives 0.
    if (!(r >= -2147483648.0)) return std::isnan(r) ? 0 : INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

bool trackCompute(RulerState& s, const TrackInput& in, float& barWidth) {
    // The pointer's screen position is compared with the handle position of the
    // last run (window coordinates): an exact match means nothing happens.
    if (in.pointerX == s.lastX && in.pointerY == s.lastY) return false;
    s.lastX = in.handleX;
    s.lastY = in.handleY;
    s.dX = static_cast<float>(double(in.handleX) - in.clientWidth / 2.0 + kHandleHalf);
    s.dY = static_cast<float>(double(in.handleY) - in.clientHeight / 2.0 + kHandleHalf);
    const double dx = s.dX, dy = s.dY;
    s.nagasa = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    // With dx first, the angle is measured from straight down, and 90 minus it is clockwise from
    // the right: a handle to the right has 90° and gives 0, one straight below has 0° and gives
    // 90.
    float g = static_cast<float>(std::atan2(dx, dy));
    g = static_cast<float>(double(g) * kRadToDeg);
    s.kakudo = static_cast<float>(-(double(g) - 90.0));
    // Negative when the assumed centre is nearer than 25 to the pivot; barShown is then false.
    barWidth = static_cast<float>(double(s.nagasa) - kHandleHalf);
    return true;
}

HandlePlacement angleSet(RulerState& s, float kak, float barX, float barY, float barWidth,
                         float barHeight) {
    s.kakudo = kak;
    const float r = static_cast<float>(double(s.kakudo) * kDegToRad);
    const float cx = static_cast<float>(std::cos(double(r)) * barWidth);
    const float sy = static_cast<float>(std::sin(double(r)) * barWidth);
    // Tracking from this place with a 300-wide bar at 0° sees dX 325 and dY 25, so the bar becomes
    // 300.96 wide at 4.3987°.
    return {static_cast<float>(double(barX) + cx), static_cast<float>(double(barY) + sy), barHeight,
            barHeight};
}

bool opacityStep(RulerState& s, int wheelDelta) {
    if (wheelDelta == 0) return false;
    // Events in both directions are counted together; the one that completes the count decides
    // which way to step.
    if (++s.wheelCount < s.wheelEvery) return false;
    const double step = wheelDelta > 0 ? kOpacityStep : -kOpacityStep;
    s.toumeido = static_cast<float>(double(s.toumeido) + step);
    // Negated so that NaN is clamped too. At a limit the call still returns true.
    if (!(double(s.toumeido) > kMinOpacity)) s.toumeido = static_cast<float>(kMinOpacity);
    if (!(double(s.toumeido) < kMaxOpacity)) s.toumeido = static_cast<float>(kMaxOpacity);
    s.wheelCount = 0;
    return true;
}

} // namespace qm
