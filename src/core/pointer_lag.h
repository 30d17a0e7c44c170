// Pointer places handed over against where the pressed window was before the program
// moved it. Under a compositor that runs X programs through XWayland (mutter, KWin), a
// window the program moves during a drag is, for an event or two, still where it was
// in the compositor's eyes: the pointer's place within it is measured from there, and
// the X server adds the window's new place. Such a place is off by exactly the
// window's last move, or by all its moves since the last right place. The program
// knows its own moves and takes those places back where the window jumped further than
// the hand went in its last step. A lag of a smaller move is left (the place is off by
// less than a step for an event), and a hand that really jumps by about the window's
// move is followed again after at most kLagWatch events.
#pragma once

#include "handle_geometry.h"

namespace qm {

inline constexpr int kLagWatch = 3;    // events watched after each jump of the window
inline constexpr double kLagSlack = 8; // units a place must come nearer to count as off

class PointerLag {
  public:
    // At the press: the pointer's place and the pressed window's top-left.
    void press(PointF at, PointF window);
    // The pointer's place for an event reported at `reported`, while the pressed
    // window's top-left is at `window` (the program's own moves since the last event).
    PointF place(PointF reported, PointF window);

  private:
    PointF window_, last_, before_; // the window; the last two places given
    PointF lastMove_, sinceRight_;  // its last move; its moves since a right place
    int watch_ = 0;                 // events still watched
};

} // namespace qm
