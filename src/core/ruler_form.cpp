#include "ruler_form.h"

#include "ruler_keys.h"
#include "viewport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;
} // namespace

void RulerForm::createForm(RulerState& s, double screenX, double screenY, double W, double H) {
    createForm(s, Desktop::single({int(screenX), int(screenY), roundEven(W), roundEven(H)}));
}

void RulerForm::createForm(RulerState& s, const Desktop& desktop) {
    Rectangle1.Height = kBarHeight;
    Rectangle1.Width = kBarStartWidth;
    Selection1.Height = kHandleSize;
    Selection1.Width = kHandleSize;
    s.wheelEvery = 1;
    s.wheelCount = 0;
    s.toumeido = kStartOpacity;
    Rectangle1.Opacity = kStartOpacity;
    Selection1.Opacity = kStartOpacity;
    // Twice the desktop's bounds, the pivot at the primary's centre: with one monitor
    // half a screen beyond every edge.
    desktop_ = desktop;
    const RectI b = desktop.bounds(), p = desktop.primary().rect;
    clientWidth_ = 2 * b.w;
    clientHeight_ = 2 * b.h;
    // Adding half the client width, which is b.w, gives the primary's centre: a single 1920-wide
    // monitor at 0 gives left_ -960 and a pivot at 960.
    left_ = p.x + p.w - roundEven(p.w / 2.0) - b.w;
    top_ = p.y + p.h - roundEven(p.h / 2.0) - b.h;
    Rectangle1.X = static_cast<float>(clientWidth_ / 2.0);
    Rectangle1.Y = static_cast<float>(clientHeight_ / 2.0);
    Selection1.X = Rectangle1.X + Rectangle1.Width;
    Selection1.Y = Rectangle1.Y;
    Selection1.Height = Rectangle1.Height;
    Selection1.Width = Rectangle1.Height;
}

bool RulerForm::setDesktop(const Desktop& desktop) {
    if (desktop == desktop_) return false;
    // Where the zero point stands in device pixels, the place the user sees: a monitor
    // keeps its origin in both spaces, its size is scaled.
    double seenX = pivotX(), seenY = pivotY();
    if (const Monitor* m = desktop_.monitorAt(seenX, seenY)) {
        seenX = m->rect.x + (seenX - m->rect.x) * m->scale;
        seenY = m->rect.y + (seenY - m->rect.y) * m->scale;
    }
    desktop_ = desktop;
    const RectI b = desktop.bounds();
    // The form's centre is the pivot: the parts shift by as much as the centre does,
    // and the form by the opposite, so nothing moves on the screen.
    const int dx = b.w - clientWidth_ / 2, dy = b.h - clientHeight_ / 2;
    clientWidth_ = 2 * b.w;
    clientHeight_ = 2 * b.h;
    left_ -= dx;
    top_ -= dy;
    Rectangle1.X += float(dx);
    Rectangle1.Y += float(dy);
    Selection1.X += float(dx);
    Selection1.Y += float(dy);
    bringBack(seenX, seenY);
    return true;
}

bool RulerForm::keepHandleOnDesktop(RulerState& s) {
    if (!barShown()) return false;
    // Whether the handle, placed by the angle setter at the far end of a bar `w` long,
    // stands on the monitors (each corner on one of them).
    const auto reachable = [&](double w) {
        RulerState t = s;
        const auto h =
            angleSet(t, s.kakudo, Rectangle1.X, Rectangle1.Y, float(w), Rectangle1.Height);
        for (float dx : {0.0f, h.width - 1})
            for (float dy : {0.0f, h.height - 1})
                if (!desktop_.monitorAt(left_ + double(h.x + dx), top_ + double(h.y + dy)))
                    return false;
        return true;
    };
    const double width = Rectangle1.Width;
    if (reachable(width)) return false;
    // A ruler that fits whole on its zero point's monitor goes onto it whole, not
    // shortened: a window manager may have moved it, from a monitor that went, to that
    // monitor's edge.
    if (const Monitor* m = desktop_.monitorAt(pivotX(), pivotY())) {
        RulerGeometry g = rulerGeometry();
        g.desktop = {};
        const RectI t = tightViewport(g, Rectangle1.RotationAngle).rect;
        if (t.w <= m->rect.w && t.h <= m->rect.h) {
            fitOnto(*m);
            if (reachable(width)) return false;
        }
    }
    // Shortened a unit at a time: the longest bar whose handle stands on a monitor,
    // never below the handle's minimum side.
    double w = std::floor(width);
    while (w > kMinHandleSide && !reachable(w))
        w -= 1;
    Rectangle1.Width = float(std::max(w, double(kMinHandleSide)));
    setAngle(s, s.kakudo);
    return true;
}

// The parts keep their form coordinates; nearestPoint corrects x and y in place before the form is
// put around them.
void RulerForm::placePivotAt(double x, double y) {
    desktop_.nearestPoint(x, y);
    left_ = int(std::lround(x - clientWidth_ / 2.0));
    top_ = int(std::lround(y - clientHeight_ / 2.0));
}

bool RulerForm::outOfReach() const {
    return !desktop_.monitorAt(pivotX(), pivotY()) &&
           !desktop_.monitorAt(left_ + Selection1.X + Selection1.Width / 2.0,
                               top_ + Selection1.Y + Selection1.Height / 2.0);
}

bool RulerForm::bringBack(double seenX, double seenY) {
    if (desktop_.monitorAt(pivotX(), pivotY())) return false; // kept where it stands
    // From where it was seen (on a monitor of another scale its logical place is
    // elsewhere) to the nearest point of a monitor left.
    double x = seenX, y = seenY;
    desktop_.nearestPoint(x, y);
    const int dx = int(std::lround(x - pivotX())), dy = int(std::lround(y - pivotY()));
    left_ += dx;
    top_ += dy;
    // Brought back to a monitor's edge, the zero point alone would be in sight: the
    // whole ruler goes onto that monitor as far as it fits there, and one larger than
    // the monitor keeps its zero point's side in sight (keepHandleOnDesktop then
    // shortens the bar until its handle is on the monitor too).
    const Monitor* m = desktop_.monitorAt(pivotX(), pivotY());
    if (m && barShown()) fitOnto(*m);
    return true;
}

void RulerForm::fitOnto(const Monitor& monitor) {
    const Monitor* m = &monitor;
    RulerGeometry g = rulerGeometry();
    g.desktop = {}; // the whole ruler, not the part on the monitors
    const RectI t = tightViewport(g, Rectangle1.RotationAngle).rect;
    // Along one axis: the shift that puts [from, from + size) into [low, low + room),
    // with `pivot` the zero point's place there (in 64 bits: monitors may lie at the
    // far ends of int).
    using Wide = long long;
    const auto inside = [](Wide from, Wide size, Wide low, Wide room, double pivot) -> Wide {
        if (size > room) // the side nearer the zero point at the monitor's edge
            return pivot - double(from) < double(from + size) - pivot ? low - from
                                                                      : low + room - (from + size);
        if (from < low) return low - from;
        if (from + size > low + room) return low + room - (from + size);
        return 0;
    };
    const Wide sx = inside(Wide(left_) + t.x, t.w, m->rect.x, m->rect.w, pivotX());
    const Wide sy = inside(Wide(top_) + t.y, t.h, m->rect.y, m->rect.h, pivotY());
    const auto moved = [](int at, Wide by) {
        return int(std::clamp(Wide(at) + by, Wide(std::numeric_limits<int>::min()),
                              Wide(std::numeric_limits<int>::max())));
    };
    left_ = moved(left_, sx);
    top_ = moved(top_, sy);
    // The zero point itself always on the monitor.
    const double px = pivotX(), py = pivotY();
    const double cx = std::clamp(px, double(m->rect.x), double(m->rect.x) + m->rect.w - 1);
    const double cy = std::clamp(py, double(m->rect.y), double(m->rect.y) + m->rect.h - 1);
    left_ = moved(left_, Wide(std::llround(cx - px)));
    top_ = moved(top_, Wide(std::llround(cy - py)));
}

bool RulerForm::track(RulerState& s, PointF pointer, bool snap) {
    const TrackInput in{pointer.x,    pointer.y,    Selection1.X,
                        Selection1.Y, clientWidth_, clientHeight_};
    float barWidth = 0;
    if (!trackCompute(s, in, barWidth)) {
        // A snapping drag keeps the handle at the far end even when nothing changed.
        if (snap) setAngle(s, s.kakudo);
        return false;
    }
    // The width is stored before the snap because setAngle places the handle from it. Without a
    // snap the handle stays where the drag left it.
    Rectangle1.Width = barWidth;
    Rectangle1.RotationAngle = s.kakudo;
    if (snap) setAngle(s, snapAngle(s.kakudo));
    return true;
}

std::vector<std::vector<PointD>> RulerForm::shapesOnScreen(double left, double top,
                                                           double scale) const {
    std::vector<std::vector<PointD>> out;
    auto onScreen = [&](const std::vector<PointF>& shape) {
        std::vector<PointD> s;
        for (const PointF& p : shape)
            s.push_back({(p.x + left) * scale, (p.y + top) * scale});
        out.push_back(std::move(s));
    };
    if (barShown())
        onScreen(turnedRect({Rectangle1.X, Rectangle1.Y}, Rectangle1.RotationAngle,
                            Rectangle1.Width, Rectangle1.Height));
    const RectF h = handleRect();
    onScreen({{h.x, h.y}, {h.x + h.w, h.y}, {h.x + h.w, h.y + h.h}, {h.x, h.y + h.h}});
    return out;
}

PointF RulerForm::along() const {
    const double a = double(Rectangle1.RotationAngle) * kPi / 180;
    return {float(std::cos(a)), float(std::sin(a))};
}

PointF RulerForm::farEnd() const {
    const double a = double(Rectangle1.RotationAngle) * kPi / 180;
    return {float(Rectangle1.X + Rectangle1.Width * std::cos(a)),
            float(Rectangle1.Y + Rectangle1.Width * std::sin(a))};
}

bool RulerForm::moveEndAlong(RulerState& s, double by, bool snap) {
    if (!std::isfinite(by) || !barShown()) return false;
    const double a = double(Rectangle1.RotationAngle) * kPi / 180;
    const double width = std::max(double(Rectangle1.Width) + by, double(kMinKeyLength));
    // The handle's centre where the track computation measures that width from.
    const double reach = width + kHandleHalf;
    const double cx = Rectangle1.X + reach * std::cos(a), cy = Rectangle1.Y + reach * std::sin(a);
    Selection1.X = float(cx - kHandleHalf);
    Selection1.Y = float(cy - kHandleHalf);
    return track(s, {float(cx), float(cy)}, snap);
}

// The bar's width stays as it is, and so do dX, dY and nagasa from the last track.
void RulerForm::setAngle(RulerState& s, float kak) {
    const auto h =
        angleSet(s, kak, Rectangle1.X, Rectangle1.Y, Rectangle1.Width, Rectangle1.Height);
    Rectangle1.RotationAngle = s.kakudo;
    Selection1.X = h.x;
    Selection1.Y = h.y;
    Selection1.Height = h.height;
    Selection1.Width = h.width;
}

bool RulerForm::stepOpacity(RulerState& s, int wheelDelta) {
    if (!opacityStep(s, wheelDelta)) return false;
    Rectangle1.Opacity = s.toumeido;
    Selection1.Opacity = s.toumeido;
    return true;
}

bool RulerForm::barShown() const {
    return std::isfinite(Rectangle1.X) && std::isfinite(Rectangle1.Y) &&
           std::isfinite(Rectangle1.Width) && std::isfinite(Rectangle1.RotationAngle) &&
           Rectangle1.Width > 0;
}

bool RulerForm::barContains(PointF p) const {
    if (!barShown()) return false;
    // The point in the bar's own coordinates: turned back about the pivot.
    const double a = -double(Rectangle1.RotationAngle) * kPi / 180;
    // At 90° a point 5 left of and 10 below the pivot turns back to (10, 5): 10 along the bar and
    // 5 into its height.
    const double dx = double(p.x) - Rectangle1.X, dy = double(p.y) - Rectangle1.Y;
    const double x = dx * std::cos(a) - dy * std::sin(a), y = dx * std::sin(a) + dy * std::cos(a);
    return x >= 0 && x <= Rectangle1.Width && y >= 0 && y <= Rectangle1.Height;
}

bool RulerForm::handleContains(PointF p) const {
    // The qualifier is needed because the member's name hides the free function.
    return qm::handleContains(handleRect(), p);
}

RulerForm::HandleDrag RulerForm::beginHandleDrag(PointF press) const {
    return {gripAt(handleRect(), press), handleRect(), press};
}

void RulerForm::dragHandleTo(const HandleDrag& d, PointF now) {
    // Each move is worked out from the handle and pointer at the press, not from the previous
    // move, so rounding does not add up over a drag.
    const RectF r =
        dragHandle(d.grip, d.atPress, d.press, now, float(clientWidth_), float(clientHeight_));
    Selection1.X = r.x;
    Selection1.Y = r.y;
    Selection1.Width = r.w;
    Selection1.Height = r.h;
}

RulerGeometry RulerForm::rulerGeometry() const {
    RulerGeometry g{{Rectangle1.X, Rectangle1.Y},
                    Rectangle1.Width,
                    Rectangle1.Height,
                    handleRect(),
                    clientWidth_,
                    clientHeight_,
                    {}};
    // Nothing off every monitor needs drawing: the window stays on the monitors the
    // ruler stands on, where no window manager has reason to move it. Not across onto
    // a monitor beside them that the ruler does not reach: a manager pushes a window
    // grown across a monitor's edge back onto one monitor, and the ruler with it.
    const RectI tight = tightViewport(g, Rectangle1.RotationAngle).rect;
    // Monitors of differing scales do not meet edge to edge in logical units (each
    // keeps its origin, its size is scaled), and a window on its way from one to the
    // other stands in neither's units: there the whole desktop's bounds. On monitors of
    // one scale (a ruler on the unscaled primary beside a scaled monitor) the cut holds.
    const auto& monitors = desktop_.monitors();
    // In 64 bits: a monitor's far edge may lie beyond what an int holds.
    using L = long long;
    const L onL = L(tight.x) + left_, onT = L(tight.y) + top_;
    const L onR = onL + tight.w, onB = onT + tight.h;
    std::optional<std::array<L, 4>> b; // left, top, right, bottom
    std::optional<double> scale;       // of the monitors it stands on, while it is one
    for (const Monitor& m : monitors) {
        const L l = m.rect.x, t = m.rect.y, r = l + m.rect.w, bt = t + m.rect.h;
        if (l >= onR || onL >= r || t >= onB || onT >= bt) continue;
        if (scale && *scale != m.scale) {
            b.reset();
            break;
        }
        scale = m.scale;
        b = b ? std::array<L, 4>{std::min((*b)[0], l), std::min((*b)[1], t), std::max((*b)[2], r),
                                 std::max((*b)[3], bt)}
              : std::array<L, 4>{l, t, r, bt};
    }
    const RectI all = desktop_.bounds();
    if (!b) b = std::array<L, 4>{all.x, all.y, L(all.x) + all.w, L(all.y) + all.h};
    const auto toInt = [](L v) {
        return int(std::clamp<L>(v, std::numeric_limits<int>::min() / 2,
                                 std::numeric_limits<int>::max() / 2));
    };
    g.desktop = {toInt((*b)[0] - left_), toInt((*b)[1] - top_), toInt((*b)[2] - (*b)[0]),
                 toInt((*b)[3] - (*b)[1])};
    return g;
}

} // namespace qm

namespace qm {

// keyStep sets one kind of change per key, so the tests exclude each other and what remains is a
// length change. The state is only read here: kakudo keeps its old value after a turn key until
// the caller sets the new one.
RulerForm::KeyEffect RulerForm::applyKey(RulerState& s, RulerKey key, bool shift, float& turnTo) {
    const KeyStep step = keyStep(key, shift);
    if (step.moveX != 0 || step.moveY != 0) {
        // Working on copies lets a move stopped at the desktop's edge be told from a real one.
        int left = left_, top = top_;
        movedForm(left, top, clientWidth_, clientHeight_, step.moveX, step.moveY, desktop_);
        if (left == left_ && top == top_) return KeyEffect::None;
        moveFormTo(left, top);
        return KeyEffect::Moved;
    }
    if (step.turn != 0) {
        turnTo = turnedAngle(s.kakudo, step.turn);
        return KeyEffect::Turned;
    }
    const float width =
        lengthenedWidth(Rectangle1.Width, step.lengthen, s.kakudo, {Rectangle1.X, Rectangle1.Y},
                        float(clientWidth_), float(clientHeight_), Rectangle1.Height);
    // The exact comparison holds because a bar already at its limit comes back as the same float.
    if (width == Rectangle1.Width) return KeyEffect::None;
    Rectangle1.Width = width;
    return KeyEffect::Lengthened;
}

} // namespace qm
