/*
 * Works out the ruler's snapping, key steps and copied text from its arguments, keeping no state
 * between calls. RulerForm::applyKey has keyStep turn a key into a step, then passes that step to
 * movedForm, turnedAngle or lengthenedWidth. Storing the result is left to the caller, which
 * compares it with the old place or width to tell whether anything changed.
 */
#include "ruler_keys.h"

#include "catalogue.h"

#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qm {

namespace {
constexpr double kDegToRad = 0.017453292519943295769;
} // namespace

float snapAngle(float kakudo) {
    if (!std::isfinite(kakudo)) return kakudo;
    const double snapped = std::nearbyint(double(kakudo) / kSnapDegrees) * kSnapDegrees;
    // A small negative angle such as -7 rounds to -0, which compares equal to 0 and so leaves here
    // as plain 0.
    return snapped == 0 ? 0.0f : static_cast<float>(snapped);
}

KeyStep keyStep(RulerKey key, bool shift) {
    const int move = shift ? 10 : 1;
    const float turn = shift ? 15.0f : 1.0f;
    const float length = shift ? 10.0f : 1.0f;
    // Each key sets one field and leaves the rest zero; applyKey tests the move first, then the
    // turn, and treats what remains as a length.
    KeyStep s;
    switch (key) {
    case RulerKey::Left:
        s.moveX = -move;
        break;
    case RulerKey::Right:
        s.moveX = move;
        break;
    case RulerKey::Up:
        s.moveY = -move;
        break;
    case RulerKey::Down:
        s.moveY = move;
        break;
    case RulerKey::PageUp:
        s.turn = -turn;
        break;
    case RulerKey::PageDown:
        s.turn = turn;
        break;
    case RulerKey::Plus:
        s.lengthen = length;
        break;
    case RulerKey::Minus:
        s.lengthen = -length;
        break;
    }
    return s;
}

bool pressTakesTheKeys(PressButton button, bool onHandle, bool onBar) {
    return onHandle || (onBar && button != PressButton::Middle);
}

float turnedAngle(float kakudo, float degrees) {
    if (!std::isfinite(kakudo)) return kakudo;
    double a = std::fmod(double(kakudo) + degrees + 90.0, 360.0);
    // fmod keeps the sign of its first operand: -80 turned by -15 gives -5 here, then 355, and so
    // 265.
    if (a < 0) a += 360.0;
    const float turned = static_cast<float>(a - 90.0);
    return turned == 0 ? 0.0f : turned;
}

void movedForm(int& left, int& top, int clientW, int clientH, int dx, int dy,
               const Desktop& desktop) {
    // The pivot sits at the form's centre (halves in floating point, as everywhere).
    const double px = left + clientW / 2.0 + dx, py = top + clientH / 2.0 + dy;
    double cx = px, cy = py;
    desktop.nearestPoint(cx, cy);
    // The bracket is how far the nearest monitor point pulled the pivot back, zero while a monitor
    // holds it.
    left = static_cast<int>(std::lround(left + dx + (cx - px)));
    top = static_cast<int>(std::lround(top + dy + (cy - py)));
}

float lengthenedWidth(float width, float by, float kakudo, PointF pivot, float clientW,
                      float clientH, float handleSide) {
    double w = std::isfinite(width) ? double(width) + by : double(kMinKeyLength);
    // How far along the bar the handle's top-left corner may go and stay in the form.
    const double r = double(static_cast<float>(kakudo * kDegToRad));
    const double ux = std::cos(r), uy = std::sin(r);
    double reach = 1e300;
    auto limit = [&](double p, double u, double hi) {
        // With the pivot at 300, a form 600 wide, a handle of 50 and angle 0, reach is 250. The
        // threshold avoids dividing by a direction near zero.
        if (u > 1e-12) reach = std::min(reach, (hi - p) / u);
        if (u < -1e-12) reach = std::min(reach, (0 - p) / u);
    };
    if (std::isfinite(kakudo)) {
        limit(pivot.x, ux, double(clientW) - handleSide);
        limit(pivot.y, uy, double(clientH) - handleSide);
        // Lengthening never goes past that; a bar already beyond it is not cut back.
        if (by > 0) w = std::min(w, std::max(double(width), std::floor(reach)));
    }
    // The minimum is applied last, so it wins even where the form leaves less room.
    return static_cast<float>(std::max(w, double(kMinKeyLength)));
}

std::string measurementText(float width, std::string_view longAngle, std::string_view decimalSep,
                            std::string_view unit) {
    std::string length;
    if (!std::isfinite(width)) {
        length = numberText(width);
    } else {
        // Independent of the C locale: the separator is put in below.
        char buf[64];
        // The longest finite float takes 43 characters here, so the buffer always suffices.
        const auto r = std::to_chars(buf, buf + sizeof buf, double(width == 0 ? 0.0f : width),
                                     std::chars_format::fixed, 2);
        length.assign(buf, r.ptr);
        const std::size_t dot = length.find('.');
        if (dot != std::string::npos) length.replace(dot, 1, decimalSep);
    }
    if (!unit.empty()) length.append(1, ' ').append(unit);
    return texts::format2(texts::text(texts::Id::CopiedLine), length, longAngle);
}

} // namespace qm
