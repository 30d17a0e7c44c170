// The ruler window's form and the parts on it, with the computations that move them:
// what every front end of the ruler does, written once. A front end holds one, turns
// its events into these calls, and paints and labels what they leave.
#pragma once

#include "handle_geometry.h"
#include "ruler_keys.h"
#include "ruler_state.h"
#include "screen_pixels.h"
#include "viewport.h"

namespace qm {

// The bar: its top-left corner is the pivot and the ruler's zero.
struct BarPart {
    float X = 300, Y = 300, Width = 150, Height = 40;
    float RotationAngle = 0; // about the top-left corner
    float Opacity = 1;
    TAlphaColor Fill = kGreenYellow;
};

// The round handle, unturned.
struct HandlePart {
    float X = 450, Y = 300, Width = 40, Height = 40;
    float Opacity = 1;
};

class RulerForm {
  public:
    BarPart Rectangle1;
    HandlePart Selection1;

    // The form: its client size and its top-left corner on the screen.
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    void moveFormTo(int left, int top) {
        left_ = left;
        top_ = top;
    }

    // The creation's steps once the settings are read: the parts' sizes and opacity,
    // the form twice the desktop's bounding box with the pivot at its centre, the pivot
    // at the primary monitor's centre and the handle at the bar's far end. With one
    // monitor the form is twice the screen, centred on it. From a pivot anywhere on the
    // desktop the form then reaches every point of every monitor.
    void createForm(RulerState& s, const Desktop& desktop);
    // One monitor, its size in logical units.
    void createForm(RulerState& s, double screenX, double screenY, double screenW, double screenH);
    // The monitors changed: the form is made again for them with the ruler kept where
    // it stands on the screen, or brought back to the nearest monitor when none holds
    // its pivot any longer. True when the form or its place changed.
    bool setDesktop(const Desktop& desktop);
    // After a display change: when the bar's far end and the handle are no longer on
    // any monitor (a monitor gone, a resolution or scale lowered), a ruler that fits
    // whole on its zero point's monitor is moved onto it; otherwise the bar is
    // shortened along its angle until they are, and the handle goes to the far end, so
    // that the user can reach it again. True when it shortened the bar.
    bool keepHandleOnDesktop(RulerState& s);
    // Whether neither the pivot nor the handle's centre is on a monitor: nothing the
    // user could take hold of, or measure from, is in sight.
    bool outOfReach() const;
    // After a move made by someone else that left the ruler out of reach: brought back
    // as when its monitor goes away. A window manager moves windows off a monitor that
    // went, from where they stood before, and so can undo the program's own bringing
    // back. A move that leaves either end in sight is followed as it is. True when it
    // moved the form (keepHandleOnDesktop is then due).
    bool bringBackIntoReach() { return outOfReach() && bringBack(pivotX(), pivotY()); }
    const Desktop& desktop() const { return desktop_; }
    // Moves the form so that the pivot stands at (x, y) on the desktop, or at the
    // nearest point of a monitor when none holds that point.
    void placePivotAt(double x, double y);
    // The pivot's place on the desktop.
    double pivotX() const { return left_ + clientWidth_ / 2.0; }
    double pivotY() const { return top_ + clientHeight_ / 2.0; }

    // The track computation with the pointer's screen position: false when it stopped
    // at its first step; otherwise the bar has its new width and angle. With `snap`
    // (Shift held during a drag) the angle then goes to the nearest 15° and the handle
    // to the bar's far end, as the angle setter puts it.
    bool track(RulerState& s, PointF pointer, bool snap = false);
    // The bar's far end in form coordinates, and the unit vector along the bar.
    PointF farEnd() const;
    PointF along() const;
    // The bar and the handle as convex shapes on the screen, in device pixels: the form
    // at (`left`, `top`) on the desktop, `scale` device pixels a unit (what a loupe
    // keeps clear of).
    std::vector<std::vector<PointD>> shapesOnScreen(double left, double top, double scale) const;
    // The far end moved `by` units along the bar, as a drag of the handle there would
    // move it: the track computation runs with the handle where it gives that length
    // (and with `snap` the angle then goes to the nearest 15°). For ends snapped to an
    // edge of the screen's pixels. False when nothing changed.
    bool moveEndAlong(RulerState& s, double by, bool snap);
    // The angle setter's arithmetic: the bar turned, the handle at its far end.
    void setAngle(RulerState& s, float kak);
    // Whether a colour or font change runs the track computation. During start-up it
    // does: those runs give the ruler its first state. Once the ruler is shown it only
    // redraws the label and the scale, since the track measures from the handle's
    // centre while the angle setter and the keys leave its corner at the far end, and
    // a new colour must never move the ruler.
    bool appearanceChangeTracks() const { return !startedUp_; }
    void startUpDone() { startedUp_ = true; }

    // One wheel event over the bar: true when the opacity of both parts changed.
    bool stepOpacity(RulerState& s, int wheelDelta);

    RectF handleRect() const {
        return {Selection1.X, Selection1.Y, Selection1.Width, Selection1.Height};
    }
    // Hit tests in form coordinates.
    bool barContains(PointF p) const;
    bool handleContains(PointF p) const;
    // Whether the bar can be drawn (finite, wider than nothing).
    bool barShown() const;

    // A left press on the handle and the pointer's moves after it.
    struct HandleDrag {
        Grip grip;
        RectF atPress;
        PointF press;
    };
    HandleDrag beginHandleDrag(PointF press) const;
    void dragHandleTo(const HandleDrag& d, PointF now);

    RulerGeometry rulerGeometry() const;

    // A key on the ruler. A move (the pivot kept on the desktop) and a new length are
    // made here; a turn is left to the front end's angle setter, with the new angle in
    // `turnTo`. A new length then wants the angle setter (the handle to the far end)
    // and the scale and label redrawn, as a drag of the handle would.
    enum class KeyEffect { None, Moved, Turned, Lengthened };
    KeyEffect applyKey(RulerState& s, RulerKey key, bool shift, float& turnTo);

  private:
    int clientWidth_ = 600, clientHeight_ = 600; // the design size until creation
    int left_ = 0, top_ = 0;
    bool startedUp_ = false;
    Desktop desktop_; // the monitors the form was made for
    // Puts the pivot back on the nearest monitor when none holds it, from the device
    // place (seenX, seenY) it was seen at.
    bool bringBack(double seenX, double seenY);
    // The whole ruler onto `m` as far as it fits there; one larger than the monitor
    // keeps its zero point's side in sight. The zero point always on it.
    void fitOnto(const Monitor& m);
};

} // namespace qm
