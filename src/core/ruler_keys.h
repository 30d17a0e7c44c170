// What the ruler does beyond the mouse, the same in every front end: the Shift snap
// of a handle drag, the keys (arrows move the ruler, Page Up / Page Down turn it, +
// and - lengthen it, each ten or fifteen times with Shift) and the copied measurement.
#pragma once

#include "desktop.h"
#include "handle_geometry.h"

#include <string>
#include <string_view>

namespace qm {

inline constexpr float kSnapDegrees = 15;

// The nearest multiple of 15°, halves to the even multiple (7.5 gives 0, 22.5 gives
// 30); -0 gives 0. An angle that is not finite stays as it is.
float snapAngle(float kakudo);

enum class RulerKey { Left, Right, Up, Down, PageUp, PageDown, Plus, Minus };

struct KeyStep {
    int moveX = 0, moveY = 0; // the whole ruler, in units
    float turn = 0;           // degrees, clockwise positive
    float lengthen = 0;       // the bar's width, in units
};
// Arrows 1 (10 with Shift); Page Up turns the far end up (counter-clockwise) by 1°
// (15°), Page Down down; + and - by 1 (10).
KeyStep keyStep(RulerKey key, bool shift);

// The angle turned by `degrees`, brought into -90..270 as the track computation gives
// it; an angle that is not finite stays as it is.
float turnedAngle(float kakudo, float degrees);

// The form's new top-left after a move by (dx, dy): the pivot, at the form's centre,
// is kept on the desktop so the ruler can always be reached again. It may cross from
// one monitor to the next; where it would leave them all it stops at the nearest one.
void movedForm(int& left, int& top, int clientW, int clientH, int dx, int dy,
               const Desktop& desktop);

// The shortest bar the keys make.
inline constexpr float kMinKeyLength = kMinHandleSide;
// The bar's width lengthened by `by`: at least kMinKeyLength, and lengthened no further
// than keeps the handle, placed at the far end, inside the form.
float lengthenedWidth(float width, float by, float kakudo, PointF pivot, float clientW,
                      float clientH, float handleSide);

// Whether a press takes the keyboard for the ruler: one on the handle or the bar, but
// not the middle button's on the bar, which minimises the ruler (a keyboard window
// shown then, as mutter minimised the program, brought it back).
enum class PressButton { Left, Middle, Right };
bool pressTakesTheKeys(PressButton button, bool onHandle, bool onBar);

// The copied measurement: "長さ 300.96 角度 4.3987°": the length to two decimals, the
// angle as the settings window shows it, both with the user's decimal separator, in
// the current language; `unit`, where given, follows the length.
std::string measurementText(float width, std::string_view longAngle,
                            std::string_view decimalSep = ".", std::string_view unit = "");

} // namespace qm
